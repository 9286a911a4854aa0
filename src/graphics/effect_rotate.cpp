// Rotation by GRAPHIC_EFFECT: every result pixel takes the nearest source pixel found by the
// inverse rotation about the picture's centre, in 16.16 fixed point.
#include <cmath>
#include <cstring>
#include <numbers>

#include "graphics/effect_filters.h"
#include "graphics/effect_rows.h"

namespace mv::effect {

namespace {

struct Turn {
  int64_t cos;  // 16.16
  int64_t sin;
};

Turn turn_of(int kind, int64_t degrees) {
  if (kind == 11 && degrees % 90 == 0) {
    constexpr Turn kQuarters[] = {{65536, 0}, {0, 65536}, {-65536, 0}, {0, -65536}};
    return kQuarters[degrees / 90];
  }
  const double a = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  return {std::lround(std::cos(a) * 65536.0), std::lround(std::sin(a) * 65536.0)};
}

}  // namespace

void rotate(WorkerPool* pool, ConstPixelBuffer source, int kind, int64_t degrees, PixelBuffer out) {
  degrees = ((degrees % 360) + 360) % 360;
  const Turn t = turn_of(kind, degrees);
  const int64_t w = source.width;
  const int64_t h = source.height;
  over_rows(pool, out.height, int64_t{out.width} * 4, [&](int first, int end) {
    for (int y = first; y < end; y++) {
      // Offsets of the pixel's centre from the picture's centre (w / 2, h / 2), in 16.16.
      const int64_t py = (2 * int64_t{y} + 1 - h) << 15;
      uint8_t* row = out.at(0, y);
      for (int x = 0; x < out.width; x++) {
        const int64_t px = (2 * int64_t{x} + 1 - w) << 15;
        // Clockwise on screen (y grows downwards), so the inverse turns the other way.
        const int64_t sx = ((px * t.cos + py * t.sin) >> 16) + (w << 15);
        const int64_t sy = ((py * t.cos - px * t.sin) >> 16) + (h << 15);
        const int64_t ix = sx >> 16;
        const int64_t iy = sy >> 16;
        uint8_t* o = row + static_cast<size_t>(x) * 4;
        if (ix < 0 || iy < 0 || ix >= w || iy >= h) {
          std::memset(o, 0, 4);
        } else {
          std::memcpy(o, source.at(static_cast<int>(ix), static_cast<int>(iy)), 4);
        }
      }
    }
  });
}

}  // namespace mv::effect
