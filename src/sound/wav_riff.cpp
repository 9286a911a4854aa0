#include "sound/wav_riff.h"

#include <algorithm>
#include <cstring>

namespace mv::sound {

namespace {

constexpr int kNotRiff = -10040;
constexpr int kNotWave = -10050;
constexpr int kNoFormatFirst = -10060;
constexpr int kNoData = -10070;
constexpr int kAscendFailed = -10080;
constexpr int kScanFailed = -10090;
constexpr int kNotPcm = -10200;

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool is_tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct Chunk {
  uint64_t start = 0;  // of the header
  uint32_t size = 0;
  uint64_t data() const { return start + 8; }
  uint64_t end() const { return data() + size + (size & 1); }  // padded to an even size
};

// The header at `at`, when 8 bytes of it lie before `limit`.
bool chunk_at(const uint8_t* image, uint64_t limit, uint64_t at, Chunk& chunk) {
  if (at + 8 > limit) {
    return false;
  }
  chunk.start = at;
  chunk.size = le32(image + at + 4);
  return true;
}

WaveFormat read_format(const uint8_t* image, size_t size, const Chunk& fmt) {
  uint8_t copy[18] = {};  // a short chunk reads as zeros past its end
  const uint64_t have = std::min<uint64_t>(std::min<uint64_t>(fmt.size, sizeof(copy)),
                                           size - std::min<uint64_t>(fmt.data(), size));
  std::memcpy(copy, image + fmt.data(), have);
  WaveFormat f;
  f.format_tag = le16(copy);
  f.channels = le16(copy + 2);
  f.sample_rate = le32(copy + 4);
  f.byte_rate = le32(copy + 8);
  f.block_align = le16(copy + 12);
  f.bits_per_sample = le16(copy + 14);
  return f;
}

// The chunk walk as the multimedia I/O descends it: `fmt ` first, then up to `data`.
int descend_walk(const uint8_t* image, size_t size, WaveFormat& format) {
  if (size < 12 || !is_tag(image, "RIFF")) {
    return kNotRiff;
  }
  if (!is_tag(image + 8, "WAVE")) {
    return kNotWave;
  }
  const uint64_t limit = std::min<uint64_t>(size, 8ull + le32(image + 4));
  Chunk chunk;
  if (!chunk_at(image, limit, 12, chunk) || !is_tag(image + chunk.start, "fmt ")) {
    return kNoFormatFirst;
  }
  format = read_format(image, size, chunk);
  if (chunk.end() > size) {
    return kAscendFailed;
  }
  uint64_t at = chunk.end();
  for (;;) {
    if (!chunk_at(image, limit, at, chunk)) {
      return kNoData;
    }
    if (is_tag(image + chunk.start, "data")) {
      return 0;
    }
    if (chunk.end() > size) {
      return kAscendFailed;
    }
    at = chunk.end();
  }
}

// The direct scan for the data pointer: the first `fmt ` (at least 14 bytes) and first `data`.
bool direct_scan(const uint8_t* image, size_t size, uint32_t& data_offset, uint32_t& data_size) {
  if (size < 12 || !is_tag(image, "RIFF") || !is_tag(image + 8, "WAVE")) {
    return false;
  }
  const uint64_t riff_end = 8ull + le32(image + 4);
  bool have_fmt = false;
  bool have_data = false;
  Chunk chunk;
  for (uint64_t at = 12; at < riff_end && chunk_at(image, size, at, chunk); at = chunk.end()) {
    if (!have_fmt && is_tag(image + at, "fmt ")) {
      if (chunk.size < 14) {
        return false;
      }
      have_fmt = true;
    } else if (!have_data && is_tag(image + at, "data")) {
      have_data = true;
      data_offset = static_cast<uint32_t>(chunk.data());
      // A data chunk claiming more than the file holds plays the bytes that are there.
      data_size = static_cast<uint32_t>(std::min<uint64_t>(chunk.size, size - chunk.data()));
    }
    if (have_fmt && have_data) {
      return true;
    }
  }
  return false;
}

}  // namespace

int parse_wav(const uint8_t* image, size_t size, WavLayout& layout) {
  if (size > UINT32_MAX) {
    return kNotRiff;
  }
  WaveFormat file;
  if (const int result = descend_walk(image, size, file); result != 0) {
    return result;
  }
  const platform::PcmFormat pcm{file.channels, file.sample_rate, file.bits_per_sample,
                                file.block_align};
  if (file.format_tag != 1 || !platform::mixable_format(pcm)) {
    return kNotPcm;
  }
  if (!direct_scan(image, size, layout.data_offset, layout.data_size)) {
    return kScanFailed;
  }
  layout.data_size -= layout.data_size % file.block_align;
  layout.format = file;
  layout.format.format_tag = 1;
  layout.format.extra_size = 0;
  return 0;
}

}  // namespace mv::sound
