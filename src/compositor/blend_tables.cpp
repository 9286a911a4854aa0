#include "compositor/blend_tables.h"

#include "compositor/blend_modes.h"

namespace mv::compositor {

namespace {

void build_sum_tables(BlendTables& t) {
  for (int x = 0; x <= 510; x++) {
    t.saturated_sum[x] = static_cast<uint8_t>(x < 255 ? x : 255);
    t.positive_difference[x] = static_cast<uint8_t>(x > 255 ? x - 255 : 0);
  }
}

void build_product_tables(BlendTables& t) {
  for (int r = 0; r <= 256; r++) {
    for (int u = 0; u < 512; u++) {
      // C++ division truncates toward zero, as both tables want.
      t.product_255[r][u] = static_cast<int16_t>(r * (u - 255) / 255);
      t.product_256[r][u] = static_cast<int16_t>(r * (u - 255) / 256);
    }
  }
  for (int a = 0; a < 256; a++) {
    for (int b = 0; b < 256; b++) {
      t.byte_product[a][b] = static_cast<uint8_t>(a * b / 255);
    }
  }
  for (int i = 1; i <= 255; i++) {
    for (int k = 0; k < 256; k++) {
      t.reciprocal[i - 1][k] = static_cast<uint16_t>(k * 256 / i);
    }
  }
}

}  // namespace

void build_blend_tables(BlendTables& t) {
  build_sum_tables(t);
  build_product_tables(t);
  for (int mode = kFirstTableMode; mode < kBlendModeCount; mode++) {
    auto& table = t.modes[mode - kFirstTableMode];
    for (int s = 0; s < 256; s++) {
      for (int d = 0; d < 256; d++) {
        table[s][d] = static_cast<uint8_t>(blend_formula(t, mode, s, d));
      }
    }
  }
}

}  // namespace mv::compositor
