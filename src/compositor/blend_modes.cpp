#include "compositor/blend_modes.h"

#include <algorithm>
#include <cmath>

namespace mv::compositor {

namespace {

int clamp_byte(int x) { return std::clamp(x, 0, 255); }

// floor(r x / 255) for r in 0..256 and x in 0..255, through the product table.
int product(const BlendTables& t, int r, int x) { return t.product_255[r][255 + x]; }

// Modes 10 and 14: `base` is the byte that picks the half, `other` the one it scales.
int overlay(const BlendTables& t, int base, int other) {
  if (base < 128) return product(t, 2 * base, other);
  if (base == 128) return other;
  return (2 * base - 257 + product(t, 512 - 2 * base, other)) & 255;
}

int soft_light(int s, int d) {
  const double root = std::sqrt(static_cast<double>(256 - d));
  int v;
  int k;
  if (s < 128) {
    v = static_cast<int>(16384.0 - root);
    k = 15;
  } else if (d <= 32) {
    v = static_cast<int>(16384.0 - root * (768 - 8 * d));
    k = 15;
  } else {
    v = static_cast<int>(16384.0 - root);
    k = 16;
  }
  return clamp_byte(d + (((s - 128) * v) >> k));  // >> of a negative value floors (C++20)
}

int vivid_light(int s, int d) {
  if (s == 0) return 0;
  if (s == 255) return 255;
  if (s < 128) return std::max(0, (255 * d + 510 * s - 65025) / (2 * s));
  return std::min(255, 255 * d / (510 - 2 * s));
}

}  // namespace

int blend_formula(const BlendTables& t, int mode, int s, int d) {
  switch (mode) {
    case 0: return s;
    case 1: return t.saturated_sum[s + d];
    case 2: return t.positive_difference[s - d + 255];
    case 3: return t.byte_product[s][d];
    case 4:
      if (d == 0) return s == 0 ? 0 : 255;
      return std::min(255, s * 255 / d);
    case 5: return s + d - product(t, d, s);
    case 6: return std::max(s, d);
    case 7: return std::min(s, d);
    case 8: return s > d ? s - d : d - s;
    case 9: return s + d - 2 * t.byte_product[s][d];
    case 10: return overlay(t, d, s);
    case 11: return std::min(255, d * 256 / (256 - s));
    case 12: return std::max(0, 255 - (255 - d) * 256 / (s + 1));
    case 13: return std::max(0, s + d - 255);
    case 14: return overlay(t, s, d);
    case 15: return soft_light(s, d);
    case 16: return vivid_light(s, d);
    case 17: return clamp_byte(2 * s + d - 256);
    case 18: return s < 128 ? std::min(d, 2 * s) : std::max(d, 2 * s - 255);
    default: return d;
  }
}

}  // namespace mv::compositor
