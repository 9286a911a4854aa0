// Blend row routines: one call blends one row of source pixels into one row of destination pixels.
// Pixels are 4 bytes in memory order blue, green, red, alpha.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositor/blend_tables.h"

namespace mv::compositor {

enum class SourceKind : int {
  plain = 0,       // no alpha: every byte of the row, alpha included, is blended
  alpha = 1,       // the source's own alpha weights the colour bytes
  mask = 2,        // a mask byte per pixel weights the colour bytes
  alpha_mask = 3,  // own alpha and mask byte together
};
inline constexpr int kSourceKindCount = 4;

// What a row routine reads besides the rows.
struct RowContext {
  const BlendTables* tables = nullptr;  // never null
  const uint16_t* weights = nullptr;    // mask kinds: 256 weights 0..256 indexed by the mask byte
  int opacity = 256;                    // 0..256; variant-0 routines take 0..255
};

// dst and src are rows of `bytes` bytes. mask (mask kinds only) is a row of 4-byte pixels whose
// first byte is the mask value. The plain kind works per byte; the other kinds per pixel and
// leave a trailing partial pixel alone. Rows of one call must not overlap.
using RowRoutine = void (*)(const RowContext& ctx, uint8_t* dst, const uint8_t* src,
                            const uint8_t* mask, size_t bytes);

// The opacity variant: 1 selects the routines without opacity multiplication.
inline int opacity_variant(int opacity) { return opacity == 256 ? 1 : 0; }

// The routine written straight from the kind rules, which every fast routine must match byte for
// byte. Null for a mode outside 0..18 or a variant other than 0 and 1.
RowRoutine reference_row(SourceKind kind, int mode, int variant);

}  // namespace mv::compositor
