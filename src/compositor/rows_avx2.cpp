// The AVX2 set, 32 bytes per step. This file alone is compiled for AVX2 and is only called after
// the processor has been asked; keep everything in it out of shared inline code.
#include <immintrin.h>

#include "compositor/rows_simd.h"

namespace mv::compositor {

namespace {

// The byte and 16-bit operations work within each 128-bit half; unpack and pack are both
// per-half, so a lo16/hi16 then pack16 round trip keeps the pixel order.
struct Avx2 {
  using R = __m256i;
  static constexpr size_t kBytes = 32;

  static R load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void store(void* p, R v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  static R set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  static R set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }

  static R lo16(R v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
  static R hi16(R v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
  static R pack16(R lo, R hi) { return _mm256_packus_epi16(lo, hi); }
  static R add16(R a, R b) { return _mm256_add_epi16(a, b); }
  static R sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
  static R mul16(R a, R b) { return _mm256_mullo_epi16(a, b); }
  static R shr8(R v) { return _mm256_srli_epi16(v, 8); }
  static R shr2(R v) { return _mm256_srli_epi16(v, 2); }

  static R adds8(R a, R b) { return _mm256_adds_epu8(a, b); }
  static R subs8(R a, R b) { return _mm256_subs_epu8(a, b); }
  static R max8(R a, R b) { return _mm256_max_epu8(a, b); }
  static R min8(R a, R b) { return _mm256_min_epu8(a, b); }
  static R not8(R v) { return _mm256_xor_si256(v, _mm256_set1_epi32(-1)); }
  static R select(R mask, R a, R b) {
    return _mm256_or_si256(_mm256_and_si256(mask, a), _mm256_andnot_si256(mask, b));
  }

  static R spread_alpha16(R v) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
  }
  static R unpacklo32(R a, R b) { return _mm256_unpacklo_epi32(a, b); }
  static R unpackhi32(R a, R b) { return _mm256_unpackhi_epi32(a, b); }
  // The in-half shuffle gives (a0 a2 b0 b2 | a4 a6 b4 b6); the 64-bit permute puts the a's first.
  static R even32(R a, R b) {
    const R mixed = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88));
    return _mm256_permute4x64_epi64(mixed, 0xD8);
  }
  static R odd32(R a, R b) {
    const R mixed = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xDD));
    return _mm256_permute4x64_epi64(mixed, 0xD8);
  }
};

}  // namespace

FastRows avx2_fast_rows() { return SimdRows<Avx2>::rows("avx2"); }

}  // namespace mv::compositor
