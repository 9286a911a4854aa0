// The per-byte result functions F(s, d) of the 19 blend modes.
#pragma once

#include "compositor/blend_tables.h"

namespace mv::compositor {

// F(s, d) of `mode` (0..18) for source byte s and destination byte d (0..255), computed from the
// mode's formula. Reads the saturated-sum, positive-difference, product and byte-product tables of
// `t`, so those must be built first; never reads t.modes.
int blend_formula(const BlendTables& t, int mode, int s, int d);

// F(s, d) as the row routines look it up: modes 0..2 directly or through S and D, the others
// through their own table.
inline int blend_result(const BlendTables& t, int mode, int s, int d) {
  switch (mode) {
    case 0: return s;
    case 1: return t.saturated_sum[s + d];
    case 2: return t.positive_difference[s - d + 255];
    default: return t.modes[mode - kFirstTableMode][s][d];
  }
}

}  // namespace mv::compositor
