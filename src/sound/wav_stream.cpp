// WAV streams play straight from the file image.
#include <algorithm>
#include <cstring>

#include "sound/stream_decoder.h"
#include "sound/stream_fill.h"
#include "sound/wav_riff.h"

namespace mv::sound {

namespace {

constexpr int kWavBuffersFirstError = -10500;

// Feeds fill_second from the file image: decoder_position is a byte offset into the data chunk, so
// a read is a plain copy and an advance.
struct WavSource {
  SoundObject& s;
  int64_t loop_back_ms;

  int64_t read(uint8_t* to, int64_t chunk) {
    // Never past the data chunk, whatever the stream position says.
    const int64_t left = static_cast<int64_t>(s.wav_data_size) - s.decoder_position;
    // At the end of the data this gives 0, which fill_second takes as the end of a pass.
    const int64_t n = std::clamp<int64_t>(chunk, 0, std::max<int64_t>(left, 0));
    std::memcpy(to, s.file_data->data() + s.wav_data_offset + s.decoder_position,
                static_cast<size_t>(n));
    s.decoder_position += static_cast<uint32_t>(n);
    return n;
  }
  // A full seek, so that stream_position and decoder_position go back together.
  int loop_back() { return seek_wav(s, loop_back_ms); }
  void finish() {}
};

}  // namespace

int open_wav(SoundObject& s, platform::AudioDevice& device) {
  if (!s.file_data) {
    return -10030;
  }
  WavLayout layout;
  if (const int result = parse_wav(s.file_data->data(), s.file_data->size(), layout, s.refusal);
      result != 0) {
    return result;
  }
  const double divisor = static_cast<double>(layout.format.block_align) * layout.format.sample_rate;
  // 88200 data bytes of 16-bit mono at 44100 Hz: 88200 / (2 * 44100) * 1000 = 1000 ms.
  s.total_length = divisor == 0 ? 0 : static_cast<int64_t>(layout.data_size / divisor * 1000);
  s.loop_end = static_cast<int32_t>(std::min<int64_t>(s.total_length, INT32_MAX));
  s.wav_data_offset = layout.data_offset;
  s.wav_data_size = layout.data_size;
  s.format = layout.format;
  s.byte_rate = static_cast<int64_t>(s.format.block_align) * s.format.sample_rate;
  // Two halves of one second each; fill_second writes buffer_size / 2 at a time.
  s.buffer_size = static_cast<uint32_t>(2 * s.byte_rate);
  return make_stream_buffers(s, device, kWavBuffersFirstError);
}

int seek_wav(SoundObject& s, int64_t ms) {
  ms = seek_stream_position(s, ms);
  const int64_t g = std::max<int64_t>(ms, 0) * s.byte_rate / 1000;
  const int64_t align = std::max<int64_t>(s.format.block_align, 1);
  // Rounded down to a whole frame, or channels and sample bytes would be read shifted. With 4-byte
  // frames at 88200 bytes per second, 5 ms is byte 441, cut to 440.
  const int64_t aligned = g - g % align;
  if (aligned < s.wav_data_size) {
    s.decoder_position = static_cast<uint32_t>(aligned);
  } else {
    // The last frame; an empty data chunk has none.
    s.decoder_position = s.wav_data_size >= align ? static_cast<uint32_t>(s.wav_data_size - align) : 0;
  }
  return 0;
}

int fill_wav(SoundObject& s) {
  if (!s.file_data) {
    return kFillLockFailed;
  }
  WavSource source{s, s.loop_back_position};
  return fill_second(s, source);
}

}  // namespace mv::sound
