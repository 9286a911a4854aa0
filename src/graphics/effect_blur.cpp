// Neighbourhood filters of GRAPHIC_EFFECT: box blur, mosaic and scatter.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <atomic>
#include <new>
#include <vector>

#include "graphics/effect_filters.h"
#include "graphics/effect_rows.h"

namespace mv::effect {

namespace {

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// floor(x / d) as (x m) >> shift for every x < 2^26 (a blur sum: 255 times at most 513 x 513
// pixels): m = ceil(2^shift / d) with shift = 26 + ceil(log2 d).
struct Reciprocal {
  uint64_t m = 1;
  uint32_t shift = 0;
};
Reciprocal reciprocal(uint32_t d) {
  const auto shift = static_cast<uint32_t>(26 + std::bit_width(d - 1));
  return {((uint64_t{1} << shift) + d - 1) / d, shift};
}

// The sums of blue, green and red over [i - radius, i + radius] cut at the row's ends, for each
// of the row's w pixels. The window slides right; pixels enter and leave it once. The stretches
// where no pixel enters or leaves are separate loops, so the common one has no test in it.
void sum_across(const uint8_t* in, int w, int radius, uint32_t* sums) {
  uint32_t b = 0, g = 0, r = 0;
  const int first_end = std::min(radius, w - 1);
  for (int k = 0; k <= first_end; k++) {
    b += in[k * 4];
    g += in[k * 4 + 1];
    r += in[k * 4 + 2];
  }
  auto put = [&](int i) {
    sums[i * 3] = b;
    sums[i * 3 + 1] = g;
    sums[i * 3 + 2] = r;
  };
  auto enter = [&](int k) {
    b += in[k * 4];
    g += in[k * 4 + 1];
    r += in[k * 4 + 2];
  };
  auto leave = [&](int k) {
    b -= in[k * 4];
    g -= in[k * 4 + 1];
    r -= in[k * 4 + 2];
  };
  // Pixel i enters after output i - 1 - radius and leaves after output i + radius.
  const int both_from = std::min(radius, w);        // outputs from here on drop a pixel
  const int both_to = std::max(w - 1 - radius, 0);  // outputs before this one take a pixel
  int i = 0;
  for (; i < std::min(both_from, both_to); i++) {
    put(i);
    enter(i + 1 + radius);
  }
  for (; i < both_to; i++) {
    put(i);
    enter(i + 1 + radius);
    leave(i - radius);
  }
  for (; i < w; i++) {
    put(i);
    if (i + 1 + radius < w) enter(i + 1 + radius);
    if (i - radius >= 0) leave(i - radius);
  }
}

// acc += row (sign 1) or acc -= row (sign -1, unsigned wrap-around undoes an earlier add). Blocks
// of a fixed length so that the compiler vectorises the inner loop without a run-time check.
void add_row(uint32_t* __restrict acc, const uint32_t* __restrict row, size_t n, bool subtract) {
  constexpr size_t kBlock = 16;
  const uint32_t mask = subtract ? ~0u : 0u;  // two's complement: (v ^ ~0) + 1 = -v
  const uint32_t one = subtract ? 1u : 0u;
  size_t k = 0;
  for (; k + kBlock <= n; k += kBlock) {
    for (size_t l = 0; l < kBlock; l++) acc[k + l] += (row[k + l] ^ mask) + one;
  }
  for (; k < n; k++) acc[k] += (row[k] ^ mask) + one;
}

int64_t window(int64_t i, int64_t radius, int64_t size) {
  return std::min<int64_t>(i + radius, size - 1) - std::max<int64_t>(i - radius, 0) + 1;
}

struct BlurPlan {
  ConstPixelBuffer source;
  Region r;
  int64_t radius = 1;
  PixelBuffer out;
  std::vector<uint32_t> across;  // pixels in each column's window, by column
  std::atomic<bool> out_of_memory{false};  // a band could not get its sums
};

// Output rows [first, end): the vertical window of each row slides down over horizontal sums kept
// in a ring of the rows in it. Each band starts its own window, so the bytes do not depend on how
// the rows are cut.
void blur_band_sums(const BlurPlan& p, int first, int end, std::vector<uint32_t>& ring,
                    std::vector<uint32_t>& acc) {
  const int w = static_cast<int>(p.r.width());
  const int h = static_cast<int>(p.r.height());
  const int64_t radius = p.radius;
  const size_t lanes = static_cast<size_t>(w) * 3;
  const auto ring_rows = static_cast<int>(std::min<int64_t>(2 * radius + 2, h));
  auto slot = [&](int64_t y) { return &ring[lanes * static_cast<size_t>(y % ring_rows)]; };
  auto enter = [&](int64_t y) {
    uint32_t* sums = slot(y);
    sum_across(p.source.at(static_cast<int>(p.r.x0), static_cast<int>(p.r.y0 + y)), w,
               static_cast<int>(radius), sums);
    add_row(acc.data(), sums, lanes, false);
  };
  for (int64_t y = std::max<int64_t>(first - radius, 0);
       y <= std::min<int64_t>(first + radius, h - 1); y++) {
    enter(y);
  }
  // The reciprocal of each column's box size, remade when the rows in the window change.
  std::vector<Reciprocal> by_column(static_cast<size_t>(w));
  int64_t rows_in_window = -1;
  for (int j = first; j < end; j++) {
    const int64_t rows = window(j, radius, h);
    if (rows != rows_in_window) {
      rows_in_window = rows;
      for (int i = 0; i < w; i++) {
        const uint32_t d = static_cast<uint32_t>(rows) * p.across[static_cast<size_t>(i)];
        by_column[static_cast<size_t>(i)] =
            i > 0 && p.across[static_cast<size_t>(i)] == p.across[static_cast<size_t>(i - 1)]
                ? by_column[static_cast<size_t>(i - 1)]
                : reciprocal(d);
      }
    }
    const uint8_t* in = p.source.at(static_cast<int>(p.r.x0), static_cast<int>(p.r.y0) + j);
    uint8_t* o = p.out.at(0, j);
    for (int i = 0; i < w; i++) {
      const Reciprocal q = by_column[static_cast<size_t>(i)];
      for (int c = 0; c < 3; c++) {
        o[i * 4 + c] = static_cast<uint8_t>((acc[static_cast<size_t>(i) * 3 + c] * q.m) >> q.shift);
      }
      o[i * 4 + 3] = in[i * 4 + 3];
    }
    if (j + 1 == end) break;
    if (j - radius >= 0) add_row(acc.data(), slot(j - radius), lanes, true);
    if (j + 1 + radius < h) enter(j + 1 + radius);
  }
}

void blur_band(BlurPlan& p, int first, int end) {
  const size_t lanes = static_cast<size_t>(p.r.width()) * 3;
  const auto ring_rows = static_cast<size_t>(std::min<int64_t>(2 * p.radius + 2, p.r.height()));
  std::vector<uint32_t> ring, acc;
  try {
    ring.resize(lanes * ring_rows);
    acc.resize(lanes);
  } catch (const std::bad_alloc&) {
    p.out_of_memory = true;  // a worker must not throw; the caller reports it
    return;
  }
  blur_band_sums(p, first, end, ring, acc);
}

}  // namespace

// Separable: horizontal box sums of each row, then vertical sums of those. The box is cut at the
// region's edges and each sum is divided by the number of pixels it holds.
bool box_blur(WorkerPool* pool, ConstPixelBuffer source, Region r, int64_t value, PixelBuffer out) {
  const int w = static_cast<int>(r.width());
  const int h = static_cast<int>(r.height());
  // The command allows 256 at most; the sums and their reciprocals are sized for that box.
  BlurPlan p{source, r, std::clamp<int64_t>(value, 1, 256), out, {}, {}};
  try {
    p.across.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int i = 0; i < w; i++) {
    p.across[static_cast<size_t>(i)] = static_cast<uint32_t>(window(i, p.radius, w));
  }
  over_rows(pool, h, int64_t{w} * 4 * (2 * p.radius + 1),
            [&](int first, int end) { blur_band(p, first, end); });
  return !p.out_of_memory;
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
          for (int c = 0; c < 3; c++)
            o[c] = static_cast<uint8_t>(sum[static_cast<size_t>(c)] / count);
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
  for (int k = 0; k < 4; k++)
    std::memcpy(p[k], colours[static_cast<size_t>(order[static_cast<size_t>(k)])].data(), 3);
}

}  // namespace

void scatter(Region r, int64_t value, std::mt19937& random, PixelBuffer out) {
  const int64_t passes = value / 2;
  for (int64_t k = 0; k < passes; k++) {
    for (int64_t y = r.y0 + k; y + 1 <= r.y1; y += 2) {
      for (int64_t x = r.x0 + k; x + 1 <= r.x1; x += 2) {
        shuffle_block(out, static_cast<int>(x), static_cast<int>(y),
                      static_cast<int>(random() % 24));
      }
    }
    for (int64_t y = r.y1 - k - 1; y >= r.y0; y -= 2) {
      for (int64_t x = r.x1 - k - 1; x >= r.x0; x -= 2) {
        shuffle_block(out, static_cast<int>(x), static_cast<int>(y),
                      static_cast<int>(random() % 24));
      }
    }
  }
}

}  // namespace mv::effect
