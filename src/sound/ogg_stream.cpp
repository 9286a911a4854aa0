// Ogg Vorbis streams decoded with vorbisfile from the file image. No decoder state is kept
// between calls: each call opens the stream from memory and closes it again.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/audio_mixer.h"
#include "sound/stream_decoder.h"
#include "sound/stream_fill.h"

namespace mv::sound {

namespace {

constexpr int kOggBuffersFirstError = -1060;

size_t memory_read(void* to, size_t size, size_t count, void* source) {
  auto& s = *static_cast<SoundObject*>(source);
  if (s.read_position >= s.file_size) {
    return 0;
  }
  const size_t n = std::min<size_t>(size * count, s.file_size - s.read_position);
  std::memcpy(to, s.file_data->data() + s.read_position, n);
  s.read_position += static_cast<uint32_t>(n);
  return n;
}

int memory_seek(void* source, ogg_int64_t offset, int whence) {
  auto& s = *static_cast<SoundObject*>(source);
  switch (whence) {
    case SEEK_SET: s.read_position = static_cast<uint32_t>(offset); break;
    case SEEK_END: s.read_position = static_cast<uint32_t>(s.file_size + offset); break;
    default: s.read_position = static_cast<uint32_t>(s.read_position + offset); break;
  }
  return 0;
}

int memory_close(void*) { return 1; }  // the file image belongs to the sound object

long memory_tell(void* source) { return static_cast<SoundObject*>(source)->read_position; }

}  // namespace

// An open vorbisfile stream over the object's image.
struct OggStreamCache {
  OggVorbis_File file{};
};

void OggStreamCacheFree::operator()(OggStreamCache* cache) const {
  ov_clear(&cache->file);
  delete cache;
}

namespace {

constexpr int64_t kFreshStream = -1;
constexpr int64_t kAnyPosition = -2;

// The object's stream for one call: the kept one when `at` (a PCM position, or kAnyPosition) is
// where it stands, else a fresh one over the image. Kept in the object afterwards.
class OggStream {
 public:
  explicit OggStream(SoundObject& s, int64_t at = kFreshStream) : s_(s) {
    if (s.ogg_cache && at != kFreshStream &&
        (at == kAnyPosition || ov_pcm_tell(&s.ogg_cache->file) == at)) {
      return;
    }
    s.ogg_cache.reset();
    s.read_position = 0;
    s.file_size = s.file_data ? static_cast<uint32_t>(s.file_data->size()) : 0;
    const ov_callbacks callbacks{memory_read, memory_seek, memory_close, memory_tell};
    auto cache = std::make_unique<OggStreamCache>();
    if (s.file_data && ov_open_callbacks(&s, &cache->file, nullptr, 0, callbacks) == 0) {
      s.ogg_cache.reset(cache.release());
      fresh_ = true;
    }
  }
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  bool open() const { return s_.ogg_cache != nullptr; }
  bool fresh() const { return fresh_; }
  OggVorbis_File* file() { return &s_.ogg_cache->file; }
  // After a failure the stream is not kept.
  void close() { s_.ogg_cache.reset(); }

 private:
  SoundObject& s_;
  bool fresh_ = false;
};

int time_seek(OggStream& stream, int64_t ms) {
  return ov_time_seek(stream.file(), static_cast<double>(std::max<int64_t>(ms, 0)) / 1000.0);
}

struct OggSource {
  SoundObject& s;
  OggStream& stream;

  int64_t read(uint8_t* to, int64_t chunk) {
    if (chunk < 32) {
      return 0;
    }
    int bitstream = 0;
    const long n = ov_read(stream.file(), reinterpret_cast<char*>(to), static_cast<int>(chunk),
                           0, 2, 1, &bitstream);
    if (n == OV_HOLE) return -90001;
    if (n == OV_EBADLINK) return -90002;
    return n;
  }
  int loop_back() {
    const int64_t ms = seek_stream_position(s, s.loop_back_position);
    return time_seek(stream, ms) != 0 ? -4030 : 0;
  }
  void finish() { s.decoder_position = static_cast<uint32_t>(ov_pcm_tell(stream.file())); }
};

// A format a device buffer takes, as a WAV file's is checked: the buffers are sized from the
// header, and a damaged one may claim any rate and channel count.
bool playable(const vorbis_info* info) {
  if (info == nullptr || info->channels <= 0 || info->channels > 255 || info->rate <= 0 ||
      info->rate > INT32_MAX) {
    return false;
  }
  const auto channels = static_cast<uint16_t>(info->channels);
  return platform::mixable_format({channels, static_cast<uint32_t>(info->rate), 16,
                                   static_cast<uint16_t>(channels * 2)});
}

}  // namespace

int open_ogg(SoundObject& s, platform::AudioDevice& device) {
  {
    OggStream stream(s);
    if (!stream.open()) {
      return -1030;
    }
    const vorbis_info* info = ov_info(stream.file(), -1);
    const int refused = ov_seekable(stream.file()) == 0 ? -1040
                        : ov_streams(stream.file()) > 1 ? -1045
                        : !playable(info)               ? -1050
                                                        : 0;
    if (refused != 0) {
      stream.close();
      return refused;
    }
    s.total_length = static_cast<int64_t>(ov_time_total(stream.file(), -1) * 1000.0);
    s.loop_end = static_cast<int32_t>(std::clamp<int64_t>(s.total_length, 0, INT32_MAX));
    s.format = WaveFormat{};
    s.format.format_tag = 1;
    s.format.channels = static_cast<uint16_t>(info->channels);
    s.format.sample_rate = static_cast<uint32_t>(info->rate);
    s.format.bits_per_sample = 16;
    s.format.block_align = static_cast<uint16_t>(info->channels * 2);
    s.format.byte_rate = s.format.sample_rate * s.format.block_align;
  }
  s.byte_rate = static_cast<int64_t>(s.format.block_align) * s.format.sample_rate;
  s.buffer_size = static_cast<uint32_t>(2 * s.byte_rate);
  return make_stream_buffers(s, device, kOggBuffersFirstError);
}

int seek_ogg(SoundObject& s, int64_t ms) {
  ms = seek_stream_position(s, ms);
  OggStream stream(s, kAnyPosition);
  if (!stream.open()) {
    return -2010;
  }
  const bool at_start = ms <= 0 && ov_pcm_tell(stream.file()) == 0;
  if (!at_start && time_seek(stream, ms) != 0) {
    stream.close();
    return -2020;
  }
  s.decoder_position = static_cast<uint32_t>(ov_pcm_tell(stream.file()));
  return 0;
}

int fill_ogg(SoundObject& s) {
  OggStream stream(s, s.decoder_position);
  if (!stream.open()) {
    return -3010;
  }
  if (stream.fresh() && ov_pcm_seek(stream.file(), s.decoder_position) != 0) {
    stream.close();
    return -3020;
  }
  OggSource source{s, stream};
  const int result = fill_second(s, source);
  if (result != 0) {
    stream.close();
  }
  return result;
}

}  // namespace mv::sound
