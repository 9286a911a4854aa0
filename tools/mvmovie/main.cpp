// mvmovie: writes a test movie of generated pictures and a tone, so that the tests and the
// benchmark have movies made here rather than fetched. Each second of picture is one colour
// (red, green, blue, white, then again), optionally under a moving pattern; the sound is a
// 440 Hz tone in both channels.
//
//   mvmovie OUT.avi [--size WxH] [--seconds S] [--fps N] [--moving] [--no-video] [--no-audio]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

// Generates pictures and sound from their running numbers alone and encodes them with FFmpeg,
// MPEG-4 video beside 16-bit PCM. parse fills and checks these options; write_movie then opens the
// wanted streams, writes the header, and feeds whichever stream is behind in time until both are
// long enough. Each Output holds one stream's encoder, its reused frame and the timestamp of its
// next frame. Both encoders must be flushed before the trailer is written, and write_movie frees
// everything on success and failure alike.
struct Options {
  std::string path;
  int width = 160;
  int height = 120;
  double seconds = 2;
  int fps = 25;
  bool moving = false;
  bool video = true;
  bool audio = true;
};

constexpr int kRate = 48000;
// Counted per channel, so one block fills 2048 16-bit values.
constexpr int kAudioBlock = 1024;
constexpr int kToneAmplitude = 8000;

constexpr unsigned char kColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// An option that lacks its value falls through to the path branch, where its leading dash makes it
// an error; so does a second path.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--size" && has_value) {
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (a == "--seconds" && has_value) {
      o.seconds = std::atof(argv[++i]);
    } else if (a == "--fps" && has_value) {
      o.fps = std::atoi(argv[++i]);
    } else if (a == "--moving") {
      o.moving = true;
    } else if (a == "--no-video") {
      o.video = false;
    } else if (a == "--no-audio") {
      o.audio = false;
    } else if (o.path.empty() && a[0] != '-') {
      o.path = a;
    } else {
      return false;
    }
  }
  // The sides must be even because the chroma planes are half as wide and half as high. A positive
  // fps also keeps fill_picture from dividing by zero.
  return !o.path.empty() && o.width >= 16 && o.height >= 16 && o.width % 2 == 0 &&
         o.height % 2 == 0 && o.fps > 0 && o.seconds > 0 && (o.video || o.audio);
}

struct Output {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  int64_t next_pts = 0;
};

bool fail(const char* what) {
  std::fprintf(stderr, "mvmovie: %s\n", what);
  return false;
}

// On failure, whatever was already made stays in `out` for write_movie to free. The stream itself
// belongs to `format` and goes with it.
bool add_stream(AVFormatContext* format, Output& out, AVCodecID id) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (codec == nullptr) return fail("this FFmpeg has no encoder for the test movie");
  out.format = format;
  out.stream = avformat_new_stream(format, nullptr);
  out.codec = avcodec_alloc_context3(codec);
  out.frame = av_frame_alloc();
  return out.stream != nullptr && out.codec != nullptr && out.frame != nullptr;
}

bool open_video(AVFormatContext* format, Output& out, const Options& o) {
  if (!add_stream(format, out, AV_CODEC_ID_MPEG4)) return false;
  AVCodecContext* c = out.codec;
  c->width = o.width;
  c->height = o.height;
  // One tick per picture, so a picture's timestamp is simply its number.
  c->time_base = AVRational{1, o.fps};
  c->framerate = AVRational{o.fps, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->gop_size = 12;
  // Encodes at a fixed quantiser of 3 instead of aiming at a bit rate.
  c->flags |= AV_CODEC_FLAG_QSCALE;
  c->global_quality = FF_QP2LAMBDA * 3;
  // Some containers keep the codec headers in their own header; the encoder has to know this
  // before it is opened.
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c, nullptr, nullptr) < 0) return fail("the video encoder did not open");
  out.stream->time_base = c->time_base;
  // av_frame_get_buffer sizes the planes from these three fields, so they are set before it is
  // called.
  out.frame->format = c->pix_fmt;
  out.frame->width = c->width;
  out.frame->height = c->height;
  return avcodec_parameters_from_context(out.stream->codecpar, c) >= 0 &&
         av_frame_get_buffer(out.frame, 0) >= 0;
}

bool open_audio(AVFormatContext* format, Output& out) {
  if (!add_stream(format, out, AV_CODEC_ID_PCM_S16LE)) return false;
  AVCodecContext* c = out.codec;
  c->sample_fmt = AV_SAMPLE_FMT_S16;
  c->sample_rate = kRate;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&c->ch_layout, &stereo);
  c->time_base = AVRational{1, kRate};
  if (avcodec_open2(c, nullptr, nullptr) < 0) return fail("the sound encoder did not open");
  out.stream->time_base = c->time_base;
  out.frame->format = c->sample_fmt;
  out.frame->sample_rate = kRate;
  av_channel_layout_copy(&out.frame->ch_layout, &stereo);
  out.frame->nb_samples = kAudioBlock;
  return avcodec_parameters_from_context(out.stream->codecpar, c) >= 0 &&
         av_frame_get_buffer(out.frame, 0) >= 0;
}

// Writes out each packet the encoder has ready. The muxer may have changed the stream's time base
// when the header was written, hence the rescaling. av_interleaved_write_frame takes over the
// packet's data and leaves the packet blank, so one packet serves the whole loop.
bool drain(Output& out) {
  AVPacket* packet = av_packet_alloc();
  bool ok = packet != nullptr;
  while (ok && avcodec_receive_packet(out.codec, packet) == 0) {
    av_packet_rescale_ts(packet, out.codec->time_base, out.stream->time_base);
    packet->stream_index = out.stream->index;
    ok = av_interleaved_write_frame(out.format, packet) >= 0;
  }
  av_packet_free(&packet);
  return ok;
}

// A null frame tells the encoder that no more input follows, and drain then collects what it still
// held back.
bool encode(Output& out, AVFrame* frame) {
  return avcodec_send_frame(out.codec, frame) >= 0 && drain(out);
}

uint8_t clamp_byte(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

void fill_picture(AVFrame* f, int64_t n, const Options& o) {
  // The whole second picks the colour: at 25 fps picture 60 lies in second 2, which is blue.
  const unsigned char* rgb = kColours[(n / o.fps) % 4];
  for (int y = 0; y < o.height; y++) {
    for (int x = 0; x < o.width; x++) {
      double r = rgb[0], g = rgb[1], b = rgb[2];
      if (o.moving) {
        // The mask gives 0 to 63, so the wave runs from -32 to 31. It moves by 8 per picture and
        // repeats after 8 pictures.
        const double wave = ((x + y + 8 * n) & 63) - 32;
        r += wave;
        g += wave;
        b += wave;
      }
      // Limited-range luma: white gives 16 + 0.859 * 255, cut to 235. With the wave added the
      // result can pass 255, which is why it is clamped.
      f->data[0][y * f->linesize[0] + x] = clamp_byte(16 + 0.257 * r + 0.504 * g + 0.098 * b);
      // One chroma sample serves a 2x2 block and is taken from the block's top left pixel.
      if (x % 2 == 0 && y % 2 == 0) {
        f->data[1][y / 2 * f->linesize[1] + x / 2] =
            clamp_byte(128 - 0.148 * r - 0.291 * g + 0.439 * b);
        f->data[2][y / 2 * f->linesize[2] + x / 2] =
            clamp_byte(128 + 0.439 * r - 0.368 * g - 0.071 * b);
      }
    }
  }
}

void fill_tone(AVFrame* f, int64_t first) {
  auto* s = reinterpret_cast<int16_t*>(f->data[0]);
  for (int i = 0; i < f->nb_samples; i++) {
    // Time is counted from the start of the movie, not of the block, so the sine runs on without a
    // jump between blocks.
    const double t = static_cast<double>(first + i) / kRate;
    const auto v = static_cast<int16_t>(kToneAmplitude * std::sin(2 * M_PI * 440 * t));
    s[2 * i] = v;
    s[2 * i + 1] = v;
  }
}

bool write_movie(const Options& o) {
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, nullptr, o.path.c_str()) < 0) {
    return fail("no container is known for that file name");
  }
  Output video;
  Output audio;
  // Every stream has to exist before the header is written, as the header describes them all.
  bool ok = (!o.video || open_video(format, video, o)) && (!o.audio || open_audio(format, audio));
  ok = ok && avio_open(&format->pb, o.path.c_str(), AVIO_FLAG_WRITE) >= 0;
  ok = ok && avformat_write_header(format, nullptr) >= 0;
  // Fractions are cut off: 0.5 seconds at 25 fps make 12 pictures.
  const auto frames = static_cast<int64_t>(o.seconds * o.fps);
  const auto samples = static_cast<int64_t>(o.seconds * kRate);
  while (ok) {
    const bool video_left = o.video && video.next_pts < frames;
    const bool audio_left = o.audio && audio.next_pts < samples;
    if (!video_left && !audio_left) break;
    // Compares next_pts / fps with next_pts / kRate by cross-multiplying, which avoids rounding; a
    // tie goes to the picture. At 25 fps, picture 1 (48000) waits for two sound blocks: 1024 * 25
    // = 25600 is still behind it, 2048 * 25 = 51200 is not.
    const bool video_first =
        video_left && (!audio_left || video.next_pts * kRate <= audio.next_pts * o.fps);
    Output& out = video_first ? video : audio;
    // The encoder may still hold a reference to the last frame's buffer; this gives the frame a
    // buffer of its own in that case.
    ok = av_frame_make_writable(out.frame) >= 0;
    if (video_first) {
      fill_picture(out.frame, out.next_pts, o);
      out.frame->pts = out.next_pts++;
    } else {
      fill_tone(out.frame, out.next_pts);
      out.frame->pts = out.next_pts;
      // Sound is written in whole blocks: 2 seconds are 96000 samples, which take 94 blocks.
      out.next_pts += out.frame->nb_samples;
    }
    ok = ok && encode(out, out.frame);
  }
  if (ok && o.video) ok = encode(video, nullptr);
  if (ok && o.audio) ok = encode(audio, nullptr);
  ok = ok && av_write_trailer(format) >= 0;
  // Reached after a failure too, when some pointers may still be null; the free calls accept that.
  // The file is closed separately because freeing the format context does not close it.
  for (Output* out : {&video, &audio}) {
    avcodec_free_context(&out->codec);
    av_frame_free(&out->frame);
  }
  if (format->pb != nullptr) avio_closep(&format->pb);
  avformat_free_context(format);
  return ok || fail("the movie could not be written");
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: mvmovie OUT.avi [--size WxH] [--seconds S] [--fps N] [--moving] "
                 "[--no-video] [--no-audio]\n");
    return 2;
  }
  return write_movie(o) ? 0 : 1;
}
