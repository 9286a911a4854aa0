/*
 * Computes CRC-32 and Adler-32 over a byte range, each continuing from the running value passed
 * in. The CRC takes one byte at a time through a table built at compile time. Adler-32 works in
 * blocks, with SSE2 steps where available and a scalar loop for the rest.
 */
#include "common/checksum.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mv {

namespace {

constexpr std::array<uint32_t, 256> make_crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t c = n;
    // Eight rounds run one byte value through the polynomial: 128 shifts down to 1 in seven
    // rounds, and the eighth makes it 0xEDB88320.
    for (int k = 0; k < 8; k++) {
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

}  // namespace

uint32_t crc32(uint32_t crc, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  // Inverted here and again on return; the two cancel between calls, so a result can be passed
  // back in.
  crc = ~crc;
  for (size_t i = 0; i < size; i++) {
    crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

uint32_t adler32(uint32_t adler, const void* data, size_t size) {
  // 5552 is the largest block after which the sums still fit in 32 bits before the modulo.
  constexpr uint32_t kBase = 65521;
  constexpr size_t kBlock = 5552;
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t a = adler & 0xFFFF;
  uint32_t b = adler >> 16;
  while (size > 0) {
    size_t n = size < kBlock ? size : kBlock;
    size -= n;
#if defined(__SSE2__)
    // Sixteen bytes a step: the byte sum in `sums`, the sums before each step in `prefix` (each
    // step adds 16 times them to b) and the bytes weighted 16 down to 1 in `weighted`.
    const size_t vector_bytes = n & ~size_t{15};
    if (vector_bytes > 0) {
      const __m128i zero = _mm_setzero_si128();
      const __m128i high_weights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
      const __m128i low_weights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
      __m128i sums = zero;
      __m128i prefix = zero;
      __m128i weighted = zero;
      for (size_t i = 0; i < vector_bytes; i += 16) {
        __m128i bytes;
        std::memcpy(&bytes, p + i, 16);
        // Must come before sums is updated, since prefix counts only the bytes of earlier steps.
        prefix = _mm_add_epi32(prefix, sums);
        sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
        weighted = _mm_add_epi32(
            weighted, _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), high_weights),
                                    _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), low_weights)));
      }
      auto total = [](__m128i v) {
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
        return uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
      };
      // The scalar loop would add the old a once per byte, and each byte once for every position
      // from it to the end. Of 32 bytes the first counts 32 times: 16 by weight, 16 through
      // prefix.
      const uint64_t b64 = b + uint64_t{vector_bytes} * a + 16 * total(prefix) + total(weighted);
      a = static_cast<uint32_t>((a + total(sums)) % kBase);
      b = static_cast<uint32_t>(b64 % kBase);
      p += vector_bytes;
      n -= vector_bytes;
    }
#endif
    while (n-- > 0) {
      a += *p++;
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return (b << 16) | a;
}

}  // namespace mv
