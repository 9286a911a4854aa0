/*
 * Scalar row kernels, gathered into one set of routines. The blend slots it takes from the
 * reference rows, the others from the loops here. The vector sets start from this set, replace the
 * slots they have kernels for, and pass some row tails back to these loops.
 */
#include <cstring>

#include "compositor/fast_row_sets.h"

namespace mv::compositor {

namespace {

template <bool Opacity, bool Faded>
void composite_row(const BlendTables& t, uint8_t* dst, const uint8_t* src, int opacity,
                   int dest_scale, size_t bytes) {
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    int as = src[i + 3];
    if constexpr (Opacity) as = (as * opacity) >> 8;
    int ad = dst[i + 3];
    if constexpr (Faded) ad = (ad * dest_scale) >> 8;
    const int a = ad + as - t.byte_product[ad][as];
    dst[i + 3] = static_cast<uint8_t>(a);
    if (a == 0) continue;  // both transparent: the colour does not matter and stays
    // The skip above keeps a at 1 or more here; a zero would index row -1.
    const int w = t.reciprocal[a - 1][as];
    for (size_t c = 0; c < 3; c++) {
      const int d = dst[i + c];
      dst[i + c] = static_cast<uint8_t>(d + (((src[i + c] - d) * w) >> 8));
    }
  }
}

}  // namespace

void fill_zero_scalar(uint8_t* dst, size_t bytes) {
  if (bytes > 0) std::memset(dst, 0, bytes);
}

void fill_byte_scalar(uint8_t* dst, uint8_t value, size_t bytes) {
  if (bytes > 0) std::memset(dst, value, bytes);
}

// Byte i takes byte i % 4 of value, lowest first, so a caller finishing a row must start at a
// multiple of 4 to keep the pattern in phase.
void fill_word_scalar(uint8_t* dst, uint32_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; i++) {
    dst[i] = static_cast<uint8_t>(value >> (8 * (i % 4)));
  }
}

void copy_row(const RowContext&, uint8_t* dst, const uint8_t* src, const uint8_t*, size_t bytes) {
  if (bytes > 0) std::memcpy(dst, src, bytes);
}

void cross_fade_scalar(uint8_t* dst, const uint8_t* first, const uint8_t* second, int level,
                       size_t bytes) {
  for (size_t i = 0; i < bytes; i++) {
    dst[i] = static_cast<uint8_t>(first[i] + (((second[i] - first[i]) * level) >> 8));
  }
}

void halve_scalar(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, size_t dst_bytes) {
  for (size_t j = 0; j < dst_bytes; j++) {
    // Steps over every second source pixel: j = 5 gives i = 9, so that green averages bytes 9 and
    // 13 of both rows.
    const size_t i = (j / 4) * 8 + j % 4;
    dst[j] = static_cast<uint8_t>((row0[i] + row0[i + 4] + row1[i] + row1[i + 4]) >> 2);
  }
}

FastRows portable_fast_rows() {
  auto ref = [](int mode, int variant, SourceKind kind = SourceKind::plain) {
    return reference_row(kind, mode, variant);
  };
  // Filled by position, so the order must follow the fields of FastRows; two swapped blend
  // routines would still compile.
  return FastRows{
      "portable",
      fill_zero_scalar,
      fill_byte_scalar,
      fill_word_scalar,
      copy_row,
      ref(0, 0),
      ref(0, 1, SourceKind::alpha),
      ref(0, 0, SourceKind::alpha),
      ref(0, 1, SourceKind::mask),
      cross_fade_scalar,
      ref(1, 1),
      ref(1, 0),
      ref(2, 1),
      ref(3, 1),
      ref(5, 1),
      ref(5, 0),
      ref(6, 1),
      ref(7, 1),
      ref(13, 1),
      ref(17, 1),
      halve_scalar,
      composite_row<false, false>,
      composite_row<true, false>,
      composite_row<false, true>,
      composite_row<true, true>,
  };
}

}  // namespace mv::compositor
