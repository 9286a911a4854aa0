// Ogg pages made consistent again after their bytes were changed: each page's checksum is
// computed afresh, so the change reaches the Vorbis decoder instead of being dropped with its page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mv::sound::test {

// Ogg's CRC-32: polynomial 0x04C11DB7, most significant bit first, no reflection, start 0.
inline uint32_t ogg_crc(const uint8_t* data, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; i++) {
    crc ^= uint32_t{data[i]} << 24;
    for (int bit = 0; bit < 8; bit++) {
      crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
  }
  return crc;
}

// Walks the pages as a reader resynchronising on "OggS" would, and fixes the checksum of each
// page that lies whole in `file`.
inline void fix_page_checksums(std::vector<uint8_t>& file) {
  constexpr size_t kPageHeaderSize = 27;  // up to the segment count
  constexpr size_t kChecksumAt = 22;
  size_t pos = 0;
  while (pos + kPageHeaderSize <= file.size()) {
    if (std::memcmp(file.data() + pos, "OggS", 4) != 0) {
      pos++;
      continue;
    }
    const size_t segments = file[pos + 26];
    if (pos + kPageHeaderSize + segments > file.size()) {
      return;
    }
    size_t body = 0;
    for (size_t i = 0; i < segments; i++) {
      body += file[pos + kPageHeaderSize + i];
    }
    const size_t page = kPageHeaderSize + segments + body;
    if (pos + page > file.size()) {
      return;
    }
    std::memset(file.data() + pos + kChecksumAt, 0, 4);
    const uint32_t crc = ogg_crc(file.data() + pos, page);
    for (int i = 0; i < 4; i++) {
      file[pos + kChecksumAt + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    }
    pos += page;
  }
}

}  // namespace mv::sound::test
