// CRC-32 (reflected polynomial 0xEDB88320) and Adler-32, with zlib's results and running-value
// conventions: pass the previous result to continue a checksum over more bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mv {

// crc32(0, nullptr, 0) is 0, the start value; crc32(crc32(0, a), b) == crc32(0, a + b).
uint32_t crc32(uint32_t crc, const void* data, size_t size);
inline uint32_t crc32(std::string_view text) { return crc32(0, text.data(), text.size()); }

// adler32(1, ...) starts a checksum, as zlib's adler32(1, ...).
uint32_t adler32(uint32_t adler, const void* data, size_t size);

}  // namespace mv
