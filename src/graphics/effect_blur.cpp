// Neighbourhood filters of GRAPHIC_EFFECT: box blur, mosaic and scatter.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "graphics/effect_filters.h"

namespace mv::effect {

namespace {

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Separable: the horizontal box sums of every row, then the vertical sums of those. The box is cut
// at the region's edges and each sum is divided by the number of pixels it holds.
void box_blur(ConstPixelBuffer source, Region r, int64_t value, PixelBuffer out) {
  const int w = static_cast<int>(r.width());
  const int h = static_cast<int>(r.height());
  const int64_t radius = value <= 0 ? 1 : value;
  std::vector<uint32_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  std::vector<uint32_t> row_count(static_cast<size_t>(w));
  for (int i = 0; i < w; i++) {
    row_count[static_cast<size_t>(i)] =
        static_cast<uint32_t>(std::min<int64_t>(i + radius, w - 1) - std::max<int64_t>(i - radius, 0) + 1);
  }
  for (int j = 0; j < h; j++) {
    const uint8_t* in = source.at(static_cast<int>(r.x0), static_cast<int>(r.y0) + j);
    uint32_t* sums = &rows[static_cast<size_t>(j) * static_cast<size_t>(w) * 3];
    std::array<uint32_t, 3> acc{};
    // The window [i - radius, i + radius] slides right; pixels enter and leave it once.
    const int64_t first_end = std::min<int64_t>(radius, w - 1);
    for (int64_t k = 0; k <= first_end; k++) {
      for (int c = 0; c < 3; c++) acc[static_cast<size_t>(c)] += in[k * 4 + c];
    }
    for (int i = 0; i < w; i++) {
      for (int c = 0; c < 3; c++) sums[i * 3 + c] = acc[static_cast<size_t>(c)];
      const int64_t enter = i + 1 + radius;
      const int64_t leave = i - radius;
      for (int c = 0; c < 3; c++) {
        if (enter < w) acc[static_cast<size_t>(c)] += in[enter * 4 + c];
        if (leave >= 0) acc[static_cast<size_t>(c)] -= in[leave * 4 + c];
      }
    }
  }
  std::vector<uint64_t> acc(static_cast<size_t>(w) * 3, 0);  // up to 8192 x 8192 x 255
  const int64_t first_end = std::min<int64_t>(radius, h - 1);
  auto add_row = [&](int64_t j, bool subtract) {
    const uint32_t* sums = &rows[static_cast<size_t>(j) * static_cast<size_t>(w) * 3];
    for (size_t k = 0; k < acc.size(); k++) acc[k] = subtract ? acc[k] - sums[k] : acc[k] + sums[k];
  };
  for (int64_t k = 0; k <= first_end; k++) add_row(k, false);
  for (int j = 0; j < h; j++) {
    const auto column_count =
        static_cast<uint32_t>(std::min<int64_t>(j + radius, h - 1) - std::max<int64_t>(j - radius, 0) + 1);
    const uint8_t* in = source.at(static_cast<int>(r.x0), static_cast<int>(r.y0) + j);
    uint8_t* o = out.at(0, j);
    for (int i = 0; i < w; i++) {
      const uint64_t count = uint64_t{column_count} * row_count[static_cast<size_t>(i)];
      for (int c = 0; c < 3; c++) o[i * 4 + c] = static_cast<uint8_t>(acc[static_cast<size_t>(i) * 3 + static_cast<size_t>(c)] / count);
      o[i * 4 + 3] = in[i * 4 + 3];
    }
    if (j + 1 + radius < h) add_row(j + 1 + radius, false);
    if (j - radius >= 0) add_row(j - radius, true);
  }
}

void mosaic(ConstPixelBuffer source, Region r, int64_t value, PixelBuffer out) {
  const int64_t cell = std::max<int64_t>(value, 1);
  const int64_t cx = (int64_t{source.width} + 1) / 2;
  const int64_t cy = (int64_t{source.height} + 1) / 2;
  // Cell edges lie at cx + k * cell; the first and last cells are cut at the region's edges.
  for (int64_t top = r.y0; top <= r.y1;) {
    const int64_t bottom = std::min(r.y1, cy + (floor_div(top - cy, cell) + 1) * cell - 1);
    for (int64_t left = r.x0; left <= r.x1;) {
      const int64_t right = std::min(r.x1, cx + (floor_div(left - cx, cell) + 1) * cell - 1);
      std::array<uint64_t, 3> sum{};
      for (int64_t y = top; y <= bottom; y++) {
        for (int64_t x = left; x <= right; x++) {
          const uint8_t* p = source.at(static_cast<int>(x), static_cast<int>(y));
          for (int c = 0; c < 3; c++) sum[static_cast<size_t>(c)] += p[c];
        }
      }
      const auto count = static_cast<uint64_t>((bottom - top + 1) * (right - left + 1));
      for (int64_t y = top; y <= bottom; y++) {
        for (int64_t x = left; x <= right; x++) {
          const uint8_t* p = source.at(static_cast<int>(x), static_cast<int>(y));
          uint8_t* o = out.at(static_cast<int>(x - r.x0), static_cast<int>(y - r.y0));
          for (int c = 0; c < 3; c++) o[c] = static_cast<uint8_t>(sum[static_cast<size_t>(c)] / count);
          o[3] = p[3];
        }
      }
      left = right + 1;
    }
    top = bottom + 1;
  }
}

namespace {

// The four colours of the block at (x, y) in the order of permutation `n` of 24; alphas stay.
void shuffle_block(PixelBuffer out, int x, int y, int n) {
  uint8_t* p[4] = {out.at(x, y), out.at(x + 1, y), out.at(x, y + 1), out.at(x + 1, y + 1)};
  std::array<int, 4> order = {0, 1, 2, 3};
  for (int k = 0; k < n; k++) std::next_permutation(order.begin(), order.end());
  std::array<std::array<uint8_t, 3>, 4> colours{};
  for (int k = 0; k < 4; k++) std::memcpy(colours[static_cast<size_t>(k)].data(), p[k], 3);
  for (int k = 0; k < 4; k++) std::memcpy(p[k], colours[static_cast<size_t>(order[static_cast<size_t>(k)])].data(), 3);
}

}  // namespace

void scatter(Region r, int64_t value, std::mt19937& random, PixelBuffer out) {
  const int64_t passes = value / 2;
  for (int64_t k = 0; k < passes; k++) {
    for (int64_t y = r.y0 + k; y + 1 <= r.y1; y += 2) {
      for (int64_t x = r.x0 + k; x + 1 <= r.x1; x += 2) {
        shuffle_block(out, static_cast<int>(x), static_cast<int>(y), static_cast<int>(random() % 24));
      }
    }
    for (int64_t y = r.y1 - k - 1; y >= r.y0; y -= 2) {
      for (int64_t x = r.x1 - k - 1; x >= r.x0; x -= 2) {
        shuffle_block(out, static_cast<int>(x), static_cast<int>(y), static_cast<int>(random() % 24));
      }
    }
  }
}

}  // namespace mv::effect
