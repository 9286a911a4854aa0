/*
 * Decodes a movie, from a path or from bytes in memory, into a run of picture and sound chunks
 * through FFmpeg. Both ways of opening fill a State and hand it to open_state, which picks up to
 * one stream of each type and needs at least one that decodes. After that next() asks the picture
 * decoder first, then the sound decoder, and reads another packet only when neither has a frame
 * ready. The two decoders share one packet and one frame in State, so a frame is converted and
 * unreferenced before the next is received.
 */
#include "platform/movie/movie_decoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace mv::platform {

namespace {

constexpr int kIoBufferBytes = 32768;
constexpr uint32_t kMaxSampleRate = 384000;
constexpr double kDefaultFrameMs = 40;

// The bytes are not owned: the caller keeps them alive as long as the decoder reads from them.
struct MemoryInput {
  std::span<const uint8_t> bytes;
  size_t position = 0;
};

int read_memory(void* opaque, uint8_t* buffer, int size) {
  auto* in = static_cast<MemoryInput*>(opaque);
  // Cannot wrap: both callbacks keep position between 0 and the size.
  const size_t left = in->bytes.size() - in->position;
  if (left == 0) {
    return AVERROR_EOF;
  }
  const size_t n = std::min(left, static_cast<size_t>(size));
  std::memcpy(buffer, in->bytes.data() + in->position, n);
  in->position += n;
  return static_cast<int>(n);
}

int64_t seek_memory(void* opaque, int64_t offset, int whence) {
  auto* in = static_cast<MemoryInput*>(opaque);
  const auto size = static_cast<int64_t>(in->bytes.size());
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = static_cast<int64_t>(in->position);
      break;
    case SEEK_END:
      base = size;
      break;
    default:
      return -1;
  }
  // Compared by subtraction, so a huge offset cannot overflow the sum. With 100 bytes and a base
  // of 40, offsets from -40 to 60 pass; landing exactly on the end is allowed, and the next read
  // reports the end.
  if (offset > size - base || offset < -base) {
    return -1;
  }
  in->position = static_cast<size_t>(base + offset);
  return base + offset;
}

std::string av_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

bool side_fits(int width, int height) {
  return width > 0 && height > 0 && width <= kMovieMaxSide && height <= kMovieMaxSide;
}

// A stream that is absent or cannot be decoded keeps index -1 and a null codec, and receive() then
// reports it as finished from the start.
struct Stream {
  int index = -1;
  AVCodecContext* codec = nullptr;
  AVRational time_base{1, 1000};
  double start_ms = 0;
  bool flushed = false;  // the end of the input was sent
  bool drained = false;  // ... and every frame received
};

}  // namespace

// Owns every FFmpeg object of one movie. It stays at one heap address while its unique_ptr moves,
// which matters because io keeps a pointer to memory.
struct MovieDecoder::State {
  MovieOutput out;
  MemoryInput memory;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  Stream video;
  Stream audio;
  double frame_ms = kDefaultFrameMs;
  double last_video_ms = 0;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  // The source layout, format and rate the resampler was built for; convert_audio compares each
  // frame with them.
  AVChannelLayout resampler_layout{};
  int resampler_format = -1;
  int resampler_rate = 0;
  double audio_ms = 0;  // where the next block of sound starts
  bool audio_timed = false;
  bool input_done = false;

  // Also runs after a half-finished open, so members may still be null. The format goes before io,
  // which it reads through. The buffer is freed through io because FFmpeg may have replaced the
  // one first passed in.
  ~State() {
    swr_free(&resampler);
    av_channel_layout_uninit(&resampler_layout);
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video.codec);
    avcodec_free_context(&audio.codec);
    avformat_close_input(&format);
    if (io != nullptr) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

namespace {

using State = MovieDecoder::State;

// For example, 180000 in a base of 1/90000 is 2000 ms.
double to_ms(int64_t ts, AVRational base) { return static_cast<double>(ts) * av_q2d(base) * 1000.0; }

// Fills the stream only on success. Of the failures, only an oversized picture sets the error; the
// others leave it untouched, so open_state can tell a stream to do without from a movie to refuse.
bool open_stream(State& s, Stream& stream, AVMediaType type, std::string& error) {
  const int index = av_find_best_stream(s.format, type, -1, -1, nullptr, 0);
  if (index < 0) {
    return false;
  }
  AVStream* st = s.format->streams[index];
  const AVCodecParameters* par = st->codecpar;
  if (type == AVMEDIA_TYPE_VIDEO && !side_fits(par->width, par->height)) {
    error = "the picture is " + std::to_string(par->width) + " x " + std::to_string(par->height) +
            " pixels; movies up to " + std::to_string(kMovieMaxSide) + " pixels a side play";
    return false;
  }
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (codec == nullptr) {
    return false;
  }
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (ctx == nullptr || avcodec_parameters_to_context(ctx, par) < 0) {
    avcodec_free_context(&ctx);
    return false;
  }
  ctx->thread_count = s.out.threads;
  ctx->max_pixels = static_cast<int64_t>(kMovieMaxSide) * kMovieMaxSide;
  if (avcodec_open2(ctx, codec, nullptr) < 0) {
    avcodec_free_context(&ctx);
    return false;
  }
  stream.index = index;
  stream.codec = ctx;
  stream.time_base = st->time_base;
  if (st->start_time != AV_NOPTS_VALUE) {
    stream.start_ms = to_ms(st->start_time, st->time_base);
  }
  if (type == AVMEDIA_TYPE_VIDEO && st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0) {
    // 25 frames a second give 40 ms. The clamp keeps odd rates between 1 ms and a second a frame.
    s.frame_ms = std::clamp(1000.0 / av_q2d(st->avg_frame_rate), 1.0, 1000.0);
  }
  return true;
}

// Takes the state over and returns it ready to decode, or null with the error set, which frees it.
// A null url means the format already has its own io.
std::unique_ptr<State> open_state(std::unique_ptr<State> s, const char* url, std::string& error) {
  // Damaged movies are the reader's to report, once, in its own words: FFmpeg stays quiet.
  av_log_set_level(AV_LOG_FATAL);
  if (s->out.width < 0 || s->out.height < 0 || s->out.width > kMovieMaxShownSide ||
      s->out.height > kMovieMaxShownSide) {
    error = "the movie cannot be shown " + std::to_string(s->out.width) + " x " +
            std::to_string(s->out.height) + " pixels; up to " +
            std::to_string(kMovieMaxShownSide) + " a side";
    return nullptr;
  }
  int rc = avformat_open_input(&s->format, url, nullptr, nullptr);
  if (rc < 0) {
    error = "not a movie FFmpeg can read (" + av_text(rc) + ")";
    return nullptr;
  }
  rc = avformat_find_stream_info(s->format, nullptr);
  if (rc < 0) {
    error = "no streams could be read (" + av_text(rc) + ")";
    return nullptr;
  }
  std::string size_error;
  // The result is ignored on purpose: without a usable picture the sound can still play. Only a
  // message here ends the opening.
  open_stream(*s, s->video, AVMEDIA_TYPE_VIDEO, size_error);
  if (!size_error.empty()) {
    error = size_error;
    return nullptr;
  }
  open_stream(*s, s->audio, AVMEDIA_TYPE_AUDIO, error);
  if (s->video.codec == nullptr && s->audio.codec == nullptr) {
    error = "neither a picture nor a sound stream that can be decoded";
    return nullptr;
  }
  s->packet = av_packet_alloc();
  s->frame = av_frame_alloc();
  if (s->packet == nullptr || s->frame == nullptr) {
    error = "out of memory";
    return nullptr;
  }
  return s;
}

// Counts from the stream's own start time, so a stream starting at 1400 ms has its 1440 ms frame
// at 40. The fallback is already on that scale.
double frame_time(Stream& stream, const AVFrame* f, double fallback) {
  const int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
  if (ts == AV_NOPTS_VALUE) {
    return fallback;
  }
  return to_ms(ts, stream.time_base) - stream.start_ms;
}

// False for a frame that cannot be shown (a size or format that changed into nonsense).
bool convert_video(State& s, MovieChunk& chunk) {
  AVFrame* f = s.frame;
  const double fallback = s.last_video_ms + s.frame_ms;
  chunk.kind = MovieChunk::Kind::Video;
  // Picture times never step back: after a frame at 80 ms, one stamped 60 is given 80, and one
  // without a stamp 80 plus the frame length. The time is stored before the checks below, so a
  // dropped frame still advances it.
  chunk.time_ms = std::max(frame_time(s.video, f, fallback), s.last_video_ms);
  chunk.duration_ms = s.frame_ms;
  s.last_video_ms = chunk.time_ms;
  const int w = s.out.width;
  const int h = s.out.height;
  // A shown size of zero asks for timing only: the chunk goes out without pixels.
  if (w == 0 || h == 0) {
    chunk.pixels.clear();
    return true;
  }
  if (!side_fits(f->width, f->height) || f->format < 0) {
    return false;
  }
  // Returns the same scaler while size and format stay the same, else frees it and makes a new
  // one, so the old pointer must be overwritten.
  s.scaler = sws_getCachedContext(s.scaler, f->width, f->height,
                                  static_cast<AVPixelFormat>(f->format), w, h, AV_PIX_FMT_BGRA,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (s.scaler == nullptr) {
    return false;
  }
  chunk.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  uint8_t* planes[4] = {chunk.pixels.data(), nullptr, nullptr, nullptr};
  int strides[4] = {w * 4, 0, 0, 0};
  return sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, strides) == h;
}

bool same_layout(const AVChannelLayout& a, const AVChannelLayout& b) {
  return av_channel_layout_compare(&a, &b) == 0;
}

bool convert_audio(State& s, MovieChunk& chunk) {
  AVFrame* f = s.frame;
  if (f->ch_layout.nb_channels <= 0 || f->sample_rate <= 0 ||
      static_cast<uint32_t>(f->sample_rate) > kMaxSampleRate || f->nb_samples <= 0) {
    return false;
  }
  // Sound can change its layout, format or rate partway through, and a resampler fits only the
  // input it was made for.
  if (s.resampler == nullptr || !same_layout(s.resampler_layout, f->ch_layout) ||
      s.resampler_format != f->format || s.resampler_rate != f->sample_rate) {
    swr_free(&s.resampler);
    av_channel_layout_uninit(&s.resampler_layout);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&s.resampler, &stereo, AV_SAMPLE_FMT_S16,
                            static_cast<int>(s.out.audio_rate), &f->ch_layout,
                            static_cast<AVSampleFormat>(f->format), f->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(s.resampler) < 0) {
      // Back to null, so the next frame tries again instead of using a resampler that was never
      // initialised.
      swr_free(&s.resampler);
      return false;
    }
    av_channel_layout_copy(&s.resampler_layout, &f->ch_layout);
    s.resampler_format = f->format;
    s.resampler_rate = f->sample_rate;
  }
  // Only the first block takes its time from the stream. Later ones start where the last ended, so
  // rounded or jumping timestamps leave no gaps or overlaps between blocks.
  if (!s.audio_timed) {
    s.audio_ms = std::max(0.0, frame_time(s.audio, f, 0));
    s.audio_timed = true;
  }
  // An upper bound that counts samples the resampler still holds from earlier calls; the vector is
  // cut to the real count after converting. Both sizes are doubled for interleaved stereo.
  const int capacity = swr_get_out_samples(s.resampler, f->nb_samples);
  if (capacity <= 0) {
    return false;
  }
  chunk.samples.resize(static_cast<size_t>(capacity) * 2);
  auto* out = reinterpret_cast<uint8_t*>(chunk.samples.data());
  const int got = swr_convert(s.resampler, &out, capacity,
                              const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  if (got <= 0) {
    return false;
  }
  chunk.samples.resize(static_cast<size_t>(got) * 2);
  chunk.kind = MovieChunk::Kind::Audio;
  chunk.time_ms = s.audio_ms;
  // Counted in output frames: 441 at 44100 Hz last 10 ms.
  chunk.duration_ms = got * 1000.0 / s.out.audio_rate;
  s.audio_ms += chunk.duration_ms;
  return true;
}

// One frame out of a decoder: 1 got one, 0 needs input, -1 finished.
int receive(State& s, Stream& stream) {
  if (stream.codec == nullptr || stream.drained) {
    return -1;
  }
  const int rc = avcodec_receive_frame(stream.codec, s.frame);
  if (rc == 0) {
    return 1;
  }
  // Once the end has been sent no more input can follow, so a decoder still asking for some is
  // treated as finished below.
  if (rc == AVERROR(EAGAIN) && !stream.flushed) {
    return 0;
  }
  stream.drained = true;  // the end, or an error that ends this stream
  return -1;
}

// A null packet makes the decoder hand out the frames it still holds back. The flag keeps it from
// being sent twice.
void send_end(Stream& stream) {
  if (stream.codec != nullptr && !stream.flushed) {
    avcodec_send_packet(stream.codec, nullptr);
    stream.flushed = true;
  }
}

// Moves one packet from the input to its decoder. A read error counts as the end of the input, so
// frames decoded up to there still come out.
void feed(State& s) {
  const int rc = av_read_frame(s.format, s.packet);
  if (rc < 0) {
    s.input_done = true;
    send_end(s.video);
    send_end(s.audio);
    return;
  }
  Stream* target = s.packet->stream_index == s.video.index   ? &s.video
                   : s.packet->stream_index == s.audio.index ? &s.audio
                                                              : nullptr;
  // Packets of streams that were not chosen are dropped. The decoder has room, since next() gets
  // here only after each unfinished one has asked for input.
  if (target != nullptr && target->codec != nullptr && !target->flushed) {
    avcodec_send_packet(target->codec, s.packet);  // a damaged packet is skipped
  }
  av_packet_unref(s.packet);
}

}  // namespace

MovieDecoder::MovieDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieDecoder::~MovieDecoder() = default;

std::unique_ptr<MovieDecoder> MovieDecoder::open_file(const std::string& path,
                                                      const MovieOutput& out, std::string& error) {
  auto s = std::make_unique<State>();
  s->out = out;
  s = open_state(std::move(s), path.c_str(), error);
  return s ? std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(s))) : nullptr;
}

std::unique_ptr<MovieDecoder> MovieDecoder::open_memory(std::span<const uint8_t> bytes,
                                                        const MovieOutput& out,
                                                        std::string& error) {
  auto s = std::make_unique<State>();
  s->out = out;
  s->memory.bytes = bytes;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  s->format = avformat_alloc_context();
  if (buffer != nullptr) {
    s->io = avio_alloc_context(buffer, kIoBufferBytes, 0, &s->memory, read_memory, nullptr,
                               seek_memory);
  }
  if (s->io == nullptr || s->format == nullptr) {
    // Once io exists it owns the buffer and ~State frees both; before that the buffer has to be
    // freed here.
    av_free(s->io == nullptr ? buffer : nullptr);
    error = "out of memory";
    return nullptr;
  }
  s->format->pb = s->io;
  // Tells FFmpeg that io is ours, so closing the format leaves it for ~State to free.
  s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  s = open_state(std::move(s), nullptr, error);
  return s ? std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(s))) : nullptr;
}

bool MovieDecoder::has_video() const { return state_->video.codec != nullptr; }
bool MovieDecoder::has_audio() const { return state_->audio.codec != nullptr; }
int MovieDecoder::source_width() const { return has_video() ? state_->video.codec->width : 0; }
int MovieDecoder::source_height() const { return has_video() ? state_->video.codec->height : 0; }

// Fills the chunk with the next picture or block of sound; false once both streams are finished.
// Chunks come as the decoders yield them, picture first, and are not sorted by time across the
// two, so time_ms is what places them. Frames that cannot be converted are skipped, though they
// may have changed the chunk.
bool MovieDecoder::next(MovieChunk& chunk) {
  State& s = *state_;
  for (;;) {
    const int v = receive(s, s.video);
    if (v == 1) {
      const bool ok = convert_video(s, chunk);
      av_frame_unref(s.frame);
      if (ok) return true;
      continue;
    }
    const int a = receive(s, s.audio);
    if (a == 1) {
      const bool ok = convert_audio(s, chunk);
      av_frame_unref(s.frame);
      if (ok) return true;
      continue;
    }
    if (v < 0 && a < 0) {
      return false;
    }
    if (s.input_done) {
      // Both flushed: whatever still returns EAGAIN has nothing more to give.
      if (v == 0) s.video.drained = true;
      if (a == 0) s.audio.drained = true;
      continue;
    }
    feed(s);
  }
}

}  // namespace mv::platform
