// The 24 fast row routines, chosen once at start by processor. Blending, drawing and effects call
// these slots instead of the per-mode routines where one exists. Every set gives exactly the bytes
// of the reference routines; the sets differ only in speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "compositor/blend_tables.h"
#include "compositor/row_routines.h"

namespace mv::compositor {

using FillZeroRow = void (*)(uint8_t* dst, size_t bytes);
using FillByteRow = void (*)(uint8_t* dst, uint8_t value, size_t bytes);
// Repeats the value's 4 bytes (least significant first); a partial last copy is cut short.
using FillWordRow = void (*)(uint8_t* dst, uint32_t value, size_t bytes);
// dst := first + floor((second - first) level / 256) per byte, level 0..256.
using CrossFadeRow = void (*)(uint8_t* dst, const uint8_t* first, const uint8_t* second, int level,
                              size_t bytes);
// Each destination pixel is the per-byte sum of a 2 x 2 block of pixels (two adjacent pixels of
// each source row) divided by 4, truncating. The source rows hold 2 * dst_bytes bytes.
using HalveRow = void (*)(uint8_t* dst, const uint8_t* row0, const uint8_t* row1, size_t dst_bytes);
// Alpha compositing into a destination that has its own alpha (drawing into display objects):
// the destination alpha a_d is first scaled to a_d * dest_scale >> 8 (the faded slots), the
// source alpha to a_s * opacity >> 8 (the opacity slots); then the resulting alpha is
// a = a_d + a_s - floor(a_d a_s / 255) and each colour byte moves toward the source by the
// source's share of it, d + floor((s - d) w / 256) with w = floor(a_s 256 / a). a = 0 keeps d.
using CompositeRow = void (*)(const BlendTables& t, uint8_t* dst, const uint8_t* src, int opacity,
                              int dest_scale, size_t bytes);

// In slot order. "vN" names the opacity variant of the blend rows.
struct FastRows {
  const char* name;                     // "portable", "sse2", "avx2"
  FillZeroRow fill_zero;                // 0
  FillByteRow fill_byte;                // 1
  FillWordRow fill_word;                // 2
  RowRoutine copy;                      // 3  mode 0, plain, v1
  RowRoutine copy_opacity;              // 4  mode 0, plain, v0
  RowRoutine alpha;                     // 5  mode 0, alpha, v1
  RowRoutine alpha_opacity;             // 6  mode 0, alpha, v0
  RowRoutine mask;                      // 7  mode 0, mask, v1
  CrossFadeRow cross_fade;              // 8
  RowRoutine add;                       // 9  mode 1, plain, v1
  RowRoutine add_opacity;               // 10 mode 1, plain, v0
  RowRoutine subtract;                  // 11 mode 2, plain, v1
  RowRoutine multiply;                  // 12 mode 3, plain, v1
  RowRoutine screen;                    // 13 mode 5, plain, v1
  RowRoutine screen_opacity;            // 14 mode 5, plain, v0
  RowRoutine lighten;                   // 15 mode 6, plain, v1
  RowRoutine darken;                    // 16 mode 7, plain, v1
  RowRoutine linear_burn;               // 17 mode 13, plain, v1
  RowRoutine linear_light;              // 18 mode 17, plain, v1
  HalveRow halve;                       // 19
  CompositeRow composite;               // 20 opacity 256, destination alpha as it is
  CompositeRow composite_opacity;       // 21 source alpha scaled by the opacity
  CompositeRow composite_faded;         // 22 destination alpha scaled by dest_scale
  CompositeRow composite_faded_opacity; // 23 both
};

// Which blend rows the fast slots stand for; everything else in the row table is a reference row.
struct FastSlotUse {
  SourceKind kind;
  int mode;
  int variant;
  RowRoutine FastRows::*slot;
};
inline constexpr FastSlotUse kFastSlotUses[] = {
    {SourceKind::plain, 0, 1, &FastRows::copy},
    {SourceKind::plain, 0, 0, &FastRows::copy_opacity},
    {SourceKind::alpha, 0, 1, &FastRows::alpha},
    {SourceKind::alpha, 0, 0, &FastRows::alpha_opacity},
    {SourceKind::mask, 0, 1, &FastRows::mask},
    {SourceKind::plain, 1, 1, &FastRows::add},
    {SourceKind::plain, 1, 0, &FastRows::add_opacity},
    {SourceKind::plain, 2, 1, &FastRows::subtract},
    {SourceKind::plain, 3, 1, &FastRows::multiply},
    {SourceKind::plain, 5, 1, &FastRows::screen},
    {SourceKind::plain, 5, 0, &FastRows::screen_opacity},
    {SourceKind::plain, 6, 1, &FastRows::lighten},
    {SourceKind::plain, 7, 1, &FastRows::darken},
    {SourceKind::plain, 13, 1, &FastRows::linear_burn},
    {SourceKind::plain, 17, 1, &FastRows::linear_light},
};

enum class SimdLevel { portable, sse2, avx2 };

struct CpuFeatures {
  bool sse2 = false;
  bool avx2 = false;  // also means the system saves the wide registers
};

// Asks the processor. Clear a flag afterwards to honour a setting that switches the set off.
CpuFeatures detect_cpu_features();

// The set of one level; empty when this build or this processor lacks it.
std::optional<FastRows> fast_rows_at(SimdLevel level, CpuFeatures cpu);

// The best set the processor allows; the portable set when nothing better is there.
FastRows select_fast_rows(CpuFeatures cpu);

}  // namespace mv::compositor
