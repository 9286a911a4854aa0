// An entry's zlib stream made of independent pieces: each chunk of the plain bytes is deflated
// alone, primed with the 32 KiB before it, and ends on a byte boundary, so chunks can be
// compressed at the same time and joined in order into one stream that inflates in one call.
// The cut points depend only on the data, so the stream is the same however many threads ran.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace mv {

inline constexpr size_t kCompressChunkSize = size_t{1} << 20;
inline constexpr size_t kDeflateWindow = size_t{1} << 15;

// zlib's Adler-32 and CRC-32 (the same sums as common/checksum.h, many bytes at a time), for the
// megabytes of entry data that pass through the writer and the loader.
uint32_t zlib_adler32(uint32_t adler, std::span<const uint8_t> bytes);
uint32_t zlib_crc32(uint32_t crc, std::span<const uint8_t> bytes);

// The two bytes that open a zlib stream written at `level`.
std::array<uint8_t, 2> zlib_header(int level);

// The four bytes that close it: the Adler-32 of the plain bytes, high byte first.
std::array<uint8_t, 4> zlib_trailer(uint32_t plain_adler);

// Deflates `chunk` (raw, no header) into `out`, primed with `dictionary` (the up to 32 KiB of
// plain bytes before the chunk). The last chunk ends the stream; the others end byte-aligned.
// False when zlib fails (out of memory).
bool deflate_chunk(std::span<const uint8_t> dictionary, std::span<const uint8_t> chunk, bool last,
                   int level, std::vector<uint8_t>& out);

}  // namespace mv
