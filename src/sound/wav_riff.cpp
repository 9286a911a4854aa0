#include "sound/wav_riff.h"

#include <algorithm>
#include <cstdio>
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

// A chunk id as writers make them: four printable ASCII characters.
bool plausible_id(const uint8_t* image, uint64_t limit, uint64_t at) {
  if (at + 4 > limit) {
    return false;
  }
  return std::all_of(image + at, image + at + 4, [](uint8_t c) { return c >= 0x20 && c < 0x7F; });
}

// Where the chunk after `chunk` starts: after its pad byte, or right after its data when a
// writer left the pad byte of an odd-sized chunk out (the next id stands there, not one later).
uint64_t next_chunk(const uint8_t* image, uint64_t limit, const Chunk& chunk) {
  const uint64_t unpadded = chunk.data() + chunk.size;
  if ((chunk.size & 1) != 0 && !plausible_id(image, limit, chunk.end()) &&
      plausible_id(image, limit, unpadded)) {
    return unpadded;
  }
  return chunk.end();
}

// The header at `at`, when 8 bytes of it lie before `limit`.
bool chunk_at(const uint8_t* image, uint64_t limit, uint64_t at, Chunk& chunk) {
  if (at + 8 > limit) {
    return false;
  }
  chunk.start = at;
  chunk.size = le32(image + at + 4);
  return true;
}

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr uint32_t kExtensibleBytes = 40;  // the 18-byte format plus its 22-byte extension

// What follows the subformat's tag in KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT.
constexpr uint8_t kSubtypeTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The `fmt ` chunk as read: the format, and the extension's mask and subformat when there is one.
struct FormatChunk {
  WaveFormat format;
  uint32_t size = 0;
  uint8_t bytes[kExtensibleBytes] = {};  // a short chunk reads as zeros past its end
};

FormatChunk read_format(const uint8_t* image, size_t size, const Chunk& fmt) {
  FormatChunk f;
  f.size = fmt.size;
  const uint64_t have = std::min<uint64_t>(std::min<uint64_t>(fmt.size, sizeof(f.bytes)),
                                           size - std::min<uint64_t>(fmt.data(), size));
  std::memcpy(f.bytes, image + fmt.data(), have);
  f.format.format_tag = le16(f.bytes);
  f.format.channels = le16(f.bytes + 2);
  f.format.sample_rate = le32(f.bytes + 4);
  f.format.byte_rate = le32(f.bytes + 8);
  f.format.block_align = le16(f.bytes + 12);
  f.format.bits_per_sample = le16(f.bytes + 14);
  return f;
}

const char* tag_name(uint16_t tag) {
  switch (tag) {
    case 2: return "Microsoft ADPCM";
    case 6: return "A-law";
    case 7: return "mu-law";
    case 0x11: return "IMA ADPCM";
    case 0x31: return "GSM 6.10";
    case 0x50: return "MPEG";
    case 0x55: return "MPEG layer 3";
    default: return "a compressed or unknown format";
  }
}

constexpr const char* kWhatPlays =
    "; only PCM (1), IEEE float (3, 32-bit) and WAVE_FORMAT_EXTENSIBLE (0xFFFE) holding one of "
    "them can be played: convert it, for example with sox IN.wav -e signed-integer OUT.wav";

std::string refusal_text(const std::string& what) { return what + kWhatPlays; }

std::string hex_tag(uint16_t tag) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", tag);
  return text;
}

// The playable format the chunk describes: PCM or 32-bit float, plain or extensible. False with
// the reason otherwise.
bool playable_format(const FormatChunk& chunk, WaveFormat& format, std::string& refusal) {
  format = chunk.format;
  uint16_t tag = format.format_tag;
  if (tag == kTagExtensible) {
    if (chunk.size < kExtensibleBytes || le16(chunk.bytes + 16) < 22) {
      refusal = refusal_text("the WAV file's format tag is 0xFFFE (WAVE_FORMAT_EXTENSIBLE) but its "
                             "fmt chunk lacks the 22-byte extension");
      return false;
    }
    const uint8_t* subformat = chunk.bytes + 24;
    tag = le16(subformat);
    if (std::memcmp(subformat + 2, kSubtypeTail, sizeof kSubtypeTail) != 0 ||
        (tag != kTagPcm && tag != kTagFloat)) {
      refusal = refusal_text("the WAV file's format tag is 0xFFFE (WAVE_FORMAT_EXTENSIBLE) with "
                             "the subformat " + hex_tag(tag) + " (" + tag_name(tag) + ")");
      return false;
    }
    format.channel_mask = le32(chunk.bytes + 20);
  } else if (tag != kTagPcm && tag != kTagFloat) {
    refusal = refusal_text("the WAV file's format tag is " + hex_tag(tag) + " (" + tag_name(tag) + ")");
    return false;
  }
  format.floating = tag == kTagFloat;
  format.format_tag = tag;
  format.extra_size = 0;
  const platform::PcmFormat pcm{format.channels, format.sample_rate, format.bits_per_sample,
                                format.block_align, format.floating, format.channel_mask};
  if (!platform::mixable_format(pcm)) {
    refusal = "the WAV file's layout cannot be played (" + std::to_string(format.channels) +
              " channels, " + std::to_string(format.sample_rate) + " Hz, " +
              std::to_string(format.bits_per_sample) + (format.floating ? "-bit float" : "-bit") +
              ", block align " + std::to_string(format.block_align) +
              "); 1 to 8 channels of 8, 16, 24 or 32 bits at 100 to 384000 Hz can";
    return false;
  }
  return true;
}

// The chunk walk as the multimedia I/O descends it: chunks such as LIST or bext, then `fmt `,
// then up to `data`.
int descend_walk(const uint8_t* image, size_t size, FormatChunk& format) {
  if (size < 12 || !is_tag(image, "RIFF")) {
    return kNotRiff;
  }
  if (!is_tag(image + 8, "WAVE")) {
    return kNotWave;
  }
  const uint64_t limit = std::min<uint64_t>(size, 8ull + le32(image + 4));
  Chunk chunk;
  uint64_t at = 12;
  for (;;) {
    if (!chunk_at(image, limit, at, chunk) || is_tag(image + chunk.start, "data")) {
      return kNoFormatFirst;
    }
    if (is_tag(image + chunk.start, "fmt ")) {
      break;
    }
    if (chunk.data() + chunk.size > size) {
      return kAscendFailed;
    }
    at = next_chunk(image, limit, chunk);
  }
  format = read_format(image, size, chunk);
  for (;;) {
    // The last chunk of a file may lack its pad byte.
    if (chunk.data() + chunk.size > size) {
      return kAscendFailed;
    }
    at = next_chunk(image, limit, chunk);
    if (!chunk_at(image, limit, at, chunk)) {
      return kNoData;
    }
    if (is_tag(image + chunk.start, "data")) {
      return 0;
    }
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
  for (uint64_t at = 12; at < riff_end && chunk_at(image, size, at, chunk);
       at = next_chunk(image, size, chunk)) {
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

int parse_wav(const uint8_t* image, size_t size, WavLayout& layout, std::string& refusal) {
  if (size > UINT32_MAX) {
    return kNotRiff;
  }
  FormatChunk chunk;
  if (const int result = descend_walk(image, size, chunk); result != 0) {
    return result;
  }
  WaveFormat file;
  if (!playable_format(chunk, file, refusal)) {
    return kNotPcm;
  }
  if (!direct_scan(image, size, layout.data_offset, layout.data_size)) {
    return kScanFailed;
  }
  layout.data_size -= layout.data_size % file.block_align;
  layout.format = file;
  return 0;
}

}  // namespace mv::sound
