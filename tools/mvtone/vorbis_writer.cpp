/*
 * Turns note lists into interleaved 16-bit PCM and PCM into an Ogg Vorbis image held in memory. In
 * the encoder, samples become analysis blocks, then packets, then pages, and the page bytes are
 * appended to one output vector. The three header packets go in before any audio, and an
 * end-of-stream mark must precede the last drain.
 */
#include "vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace mv::tone {

namespace {

// The page points into memory owned by the stream, so its bytes are copied out before the next
// call on that stream.
void append_page(const ogg_page& page, std::vector<uint8_t>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Moves every finished block through the encoder into pages.
void drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream,
           std::vector<uint8_t>& out) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
      ogg_stream_packetin(&stream, &packet);
      // Gives nothing until enough packets have gathered for a page; the rest stays in the stream
      // for later calls or the final flush.
      while (ogg_stream_pageout(&stream, &page) != 0) {
        append_page(page, out);
      }
    }
  }
}

}  // namespace

std::vector<uint8_t> encode_vorbis(const std::vector<int16_t>& samples, int channels, int rate,
                                   float quality, int serial) {
  std::vector<uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  ogg_packet header;
  ogg_packet header_comment;
  ogg_packet header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  // Flushing forces the headers out now, because Vorbis requires audio to begin on a fresh page.
  while (ogg_stream_flush(&stream, &page) != 0) {
    append_page(page, out);
  }

  // A frame is one sample per channel; 2050 stereo samples make 1025 frames, submitted as 1024 and
  // then 1.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  constexpr size_t kStep = 1024;
  for (size_t at = 0; at < frames; at += kStep) {
    const size_t n = std::min(kStep, frames - at);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
      for (int c = 0; c < channels; ++c) {
        buffer[c][i] = samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] /
                       32768.0f;
      }
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain(dsp, block, stream, out);
  }
  // Zero frames marks the end of the stream, which lets the drain below release the last blocks.
  vorbis_analysis_wrote(&dsp, 0);
  drain(dsp, block, stream, out);
  while (ogg_stream_flush(&stream, &page) != 0) {
    append_page(page, out);
  }

  // Teardown runs in reverse, as the block refers to the dsp state and that refers to the info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<int16_t> render_notes(const std::vector<Note>& notes, int channels, int rate,
                                  double amplitude) {
  std::vector<int16_t> out;
  const double ramp = rate * 0.01;  // 10 ms attack and release: no clicks between notes
  for (const Note& note : notes) {
    const int frames = note.ms * rate / 1000;
    for (int i = 0; i < frames; ++i) {
      // At 44100 Hz the ramp is 441 frames, so a 10 ms note peaks near 0.5.
      const double envelope = std::min({1.0, i / ramp, (frames - i) / ramp});
      const double t = static_cast<double>(i) / rate;
      // Dividing by 1.3, the largest possible sum of both sines, keeps the value within the
      // amplitude.
      const double v = note.hz > 0 ? amplitude * envelope *
                                         (std::sin(2 * M_PI * note.hz * t) +
                                          0.3 * std::sin(4 * M_PI * note.hz * t)) / 1.3
                                   : 0.0;
      for (int c = 0; c < channels; ++c) {
        out.push_back(static_cast<int16_t>(std::lrint(v * 32767)));
      }
    }
  }
  return out;
}

}  // namespace mv::tone
