// The SSE2 set: the x86-64 baseline, 16 bytes per step.
#include <emmintrin.h>

#include "compositor/rows_simd.h"

namespace mv::compositor {

namespace {

struct Sse2 {
  using R = __m128i;
  static constexpr size_t kBytes = 16;

  static R load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void store(void* p, R v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  static R set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static R set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }

  static R lo16(R v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
  static R hi16(R v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
  static R pack16(R lo, R hi) { return _mm_packus_epi16(lo, hi); }
  static R add16(R a, R b) { return _mm_add_epi16(a, b); }
  static R sub16(R a, R b) { return _mm_sub_epi16(a, b); }
  static R mul16(R a, R b) { return _mm_mullo_epi16(a, b); }
  static R shr8(R v) { return _mm_srli_epi16(v, 8); }
  static R shr2(R v) { return _mm_srli_epi16(v, 2); }

  static R adds8(R a, R b) { return _mm_adds_epu8(a, b); }
  static R subs8(R a, R b) { return _mm_subs_epu8(a, b); }
  static R max8(R a, R b) { return _mm_max_epu8(a, b); }
  static R min8(R a, R b) { return _mm_min_epu8(a, b); }
  static R not8(R v) { return _mm_xor_si128(v, _mm_set1_epi32(-1)); }
  // Bytes of a where mask is set, of b elsewhere.
  static R select(R mask, R a, R b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  }

  // Each pixel's alpha lane (lane 3 of 4) copied over its four 16-bit lanes.
  static R spread_alpha16(R v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }
  // Pixels 0, 1 (lo) or 2, 3 (hi) of a 32-bit-per-pixel vector, each twice: the pixels lo16/hi16
  // of a pixel vector hold.
  static R unpacklo32(R a, R b) { return _mm_unpacklo_epi32(a, b); }
  static R unpackhi32(R a, R b) { return _mm_unpackhi_epi32(a, b); }
  // The even and the odd pixels of a then b, in order.
  static R even32(R a, R b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), 0x88));
  }
  static R odd32(R a, R b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), 0xDD));
  }
};

}  // namespace

FastRows sse2_fast_rows() { return SimdRows<Sse2>::rows("sse2"); }

}  // namespace mv::compositor
