// Pictures cut, mirrored and framed by GRAPHIC_EFFECT: flips, trim, copy and pad.
#include <algorithm>
#include <cstring>

#include "graphics/effect_filters.h"

namespace mv::effect {

// `r` counts in the mirrored picture, not in the source. With a source 100 wide and x0 = 10,
// output column 0 reads source column 89.
void flip(ConstPixelBuffer source, Region r, bool horizontal, PixelBuffer out) {
  const int w = static_cast<int>(r.width());
  for (int j = 0; j < out.height; j++) {
    const int y = horizontal ? static_cast<int>(r.y0) + j
                             : source.height - 1 - (static_cast<int>(r.y0) + j);
    // A vertical flip keeps the order within a row, so whole rows can be copied.
    if (!horizontal) {
      std::memcpy(out.at(0, j), source.at(static_cast<int>(r.x0), y), static_cast<size_t>(w) * 4);
      continue;
    }
    for (int i = 0; i < w; i++) {
      std::memcpy(out.at(i, j), source.at(source.width - 1 - (static_cast<int>(r.x0) + i), y), 4);
    }
  }
}

bool trim_bounds(ConstPixelBuffer source, int64_t sides, Region& r) {
  // Starts as an inverted, empty box: the first pixel with alpha sets all four sides, and x1 stays
  // -1 if there is none.
  Region seen{source.width, source.height, -1, -1};
  for (int y = 0; y < source.height; y++) {
    for (int x = 0; x < source.width; x++) {
      if (source.at(x, y)[3] == 0) continue;
      seen.x0 = std::min<int64_t>(seen.x0, x);
      seen.y0 = std::min<int64_t>(seen.y0, y);
      seen.x1 = std::max<int64_t>(seen.x1, x);
      seen.y1 = std::max<int64_t>(seen.y1, y);
    }
  }
  // `r` is left untouched in this case.
  if (seen.x1 < 0) return false;
  // Sides not asked for keep the picture's edge: `sides` = 10 (8 + 2) trims the top and left only.
  r = {0, 0, source.width - 1, source.height - 1};
  if (sides & 8) r.y0 = seen.y0;
  if (sides & 4) r.y1 = seen.y1;
  if (sides & 2) r.x0 = seen.x0;
  if (sides & 1) r.x1 = seen.x1;
  return true;
}

// The size comes from `out`; only the corner x0, y0 of the region is read.
void copy_region(ConstPixelBuffer source, Region r, PixelBuffer out) {
  for (int j = 0; j < out.height; j++) {
    std::memcpy(out.at(0, j), source.at(static_cast<int>(r.x0), static_cast<int>(r.y0) + j),
                static_cast<size_t>(out.width) * 4);
  }
}

void pad(ConstPixelBuffer source, int64_t left, int64_t top, PixelBuffer out) {
  for (int j = 0; j < out.height; j++) {
    uint8_t* row = out.at(0, j);
    for (int i = 0; i < out.width; i++) {
      // Lowest byte first, giving grey 0x80 in each colour channel and alpha 0.
      for (int c = 0; c < 4; c++) row[i * 4 + c] = static_cast<uint8_t>(kPadColour >> (8 * c));
    }
  }
  // Negative margins cut the picture instead.
  const int64_t x0 = std::max<int64_t>(left, 0);
  const int64_t y0 = std::max<int64_t>(top, 0);
  // With left = -10, a source 100 wide and an output 80 wide, x0 is 0 and x1 is 80, and the copy
  // starts at source column 10.
  const int64_t x1 = std::min<int64_t>(left + source.width, out.width);
  const int64_t y1 = std::min<int64_t>(top + source.height, out.height);
  for (int64_t y = y0; y < y1; y++) {
    // The max stops a negative width from turning into a huge size_t when the source misses the
    // output sideways.
    std::memcpy(out.at(static_cast<int>(x0), static_cast<int>(y)),
                source.at(static_cast<int>(x0 - left), static_cast<int>(y - top)),
                static_cast<size_t>(std::max<int64_t>(x1 - x0, 0)) * 4);
  }
}

}  // namespace mv::effect
