// Resizing by GRAPHIC_EFFECT. Output column i samples the source at x0 + i * w / W (w the region's
// width, W the new width) in fixed point: 16.16 for nearest neighbour, 24.8 for the others.
// Outputs whose position lies outside the picture stay 0; the neighbours a filter reads beyond the
// picture's edge repeat the edge pixel.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "compositor/jobs.h"
#include "core/logs.h"
#include "graphics/compositor_start.h"
#include "graphics/effect_filters.h"
#include "graphics/effect_rows.h"

namespace mv::effect {

namespace {

// Position of sample s of n in output i of `count`, in fixed point with `bits` fraction bits.
int64_t position(int64_t origin, int64_t span, int64_t count, int64_t i, int n, int s, int bits) {
  return (origin << bits) + ((n * i + s) * (span << bits)) / (n * count);
}

// The outputs [first, end) whose position lies inside [0, size).
struct Inside {
  int first = 0;
  int end = 0;
};
Inside inside(int64_t origin, int64_t span, int count, int64_t size, int bits) {
  Inside in{count, count};
  for (int i = 0; i < count; i++) {
    const int64_t p = position(origin, span, count, i, 1, 0, bits) >> bits;
    if (p >= 0 && p < size) {
      if (in.first == count) in.first = i;
      in.end = i + 1;
    }
  }
  if (in.first == count) in.end = count;
  return in;
}

int clamp_to(int64_t v, int size) { return static_cast<int>(std::clamp<int64_t>(v, 0, size - 1)); }

using Pixel = std::array<int64_t, 4>;

// Bilinear at (x, y) in 24.8, 8-bit fractions, neighbours clamped to the picture.
Pixel bilinear(ConstPixelBuffer s, int64_t x, int64_t y) {
  const int x0 = clamp_to(x >> 8, s.width);
  const int y0 = clamp_to(y >> 8, s.height);
  const int x1 = std::min(x0 + 1, s.width - 1);
  const int y1 = std::min(y0 + 1, s.height - 1);
  const int64_t fx = x & 255;
  const int64_t fy = y & 255;
  const uint8_t* p00 = s.at(x0, y0);
  const uint8_t* p10 = s.at(x1, y0);
  const uint8_t* p01 = s.at(x0, y1);
  const uint8_t* p11 = s.at(x1, y1);
  Pixel out{};
  for (int c = 0; c < 4; c++) {
    const int64_t top = p00[c] * (256 - fx) + p10[c] * fx;
    const int64_t bottom = p01[c] * (256 - fx) + p11[c] * fx;
    out[static_cast<size_t>(c)] = (top * (256 - fy) + bottom * fy) >> 16;
  }
  return out;
}

Pixel point(ConstPixelBuffer s, int64_t x, int64_t y) {
  const uint8_t* p = s.at(clamp_to(x >> 8, s.width), clamp_to(y >> 8, s.height));
  return {p[0], p[1], p[2], p[3]};
}

Pixel bicubic(ConstPixelBuffer s, int64_t x, int64_t y) {
  const int64_t ix = x >> 8;
  const int64_t iy = y >> 8;
  const int fx = static_cast<int>(x & 255);
  const int fy = static_cast<int>(y & 255);
  const int wx[4] = {bicubic_weight(256 + fx), bicubic_weight(fx), bicubic_weight(256 - fx),
                     bicubic_weight(512 - fx)};
  const int wy[4] = {bicubic_weight(256 + fy), bicubic_weight(fy), bicubic_weight(256 - fy),
                     bicubic_weight(512 - fy)};
  Pixel sum{};
  for (int b = 0; b < 4; b++) {
    const int yy = clamp_to(iy - 1 + b, s.height);
    for (int a = 0; a < 4; a++) {
      const uint8_t* p = s.at(clamp_to(ix - 1 + a, s.width), yy);
      for (int c = 0; c < 4; c++) sum[static_cast<size_t>(c)] += int64_t{wx[a]} * wy[b] * p[c];
    }
  }
  for (auto& v : sum) v = std::clamp<int64_t>(v >> 16, 0, 255);
  return sum;
}

// n x n samples per output averaged, each by `sample`.
template <class Sample>
Pixel averaged(ConstPixelBuffer s, Region r, int W, int H, int i, int j, int n, Sample sample) {
  Pixel sum{};
  for (int b = 0; b < n; b++) {
    const int64_t y = position(r.y0, r.height(), H, j, n, b, 8);
    for (int a = 0; a < n; a++) {
      const Pixel p = sample(s, position(r.x0, r.width(), W, i, n, a, 8), y);
      for (size_t c = 0; c < 4; c++) sum[c] += p[c];
    }
  }
  for (auto& v : sum) v /= n * n;
  return sum;
}

void put(uint8_t* o, const Pixel& p) {
  for (size_t c = 0; c < 4; c++) o[c] = static_cast<uint8_t>(p[c]);
}

std::string run_nearest(Engine& engine, ConstPixelBuffer source, Region r, PixelBuffer out) {
  const Inside columns = inside(r.x0, r.width(), out.width, source.width, 16);
  const Inside rows = inside(r.y0, r.height(), out.height, source.height, 16);
  if (columns.first >= columns.end || rows.first >= rows.end) return {};
  std::vector<int32_t> column_source(static_cast<size_t>(columns.end - columns.first));
  for (int i = columns.first; i < columns.end; i++) {
    column_source[static_cast<size_t>(i - columns.first)] =
        static_cast<int32_t>(position(r.x0, r.width(), out.width, i, 1, 0, 16) >> 16);
  }
  std::vector<int32_t> row_source(static_cast<size_t>(out.height), 0);
  for (int j = rows.first; j < rows.end; j++) {
    row_source[static_cast<size_t>(j)] =
        static_cast<int32_t>(position(r.y0, r.height(), out.height, j, 1, 0, 16) >> 16);
  }
  compositor::Job job;
  job.type = compositor::JobType::scale_nearest;
  job.first_row = rows.first;
  job.end_row = rows.end;
  job.scale.destination = out;
  job.scale.source = source;
  job.scale.first_column = columns.first;
  job.scale.end_column = columns.end;
  job.scale.row_source = row_source.data();
  job.scale.column_source = column_source.data();
  return run_compositor_job(engine, job);
}

// Output (i, j) is the average of the 2 x 2 block at (x0 + 2i, y0 + 2j); blocks not wholly inside
// both the region and the picture give 0.
std::string run_halving(Engine& engine, ConstPixelBuffer source, Region r, PixelBuffer out) {
  auto span = [](int64_t origin, int64_t last, int64_t size, int count) {
    const int64_t low = std::max<int64_t>(origin, 0);
    const int64_t high = std::min<int64_t>(last, size - 1);
    const int64_t first = (low - origin + 1) / 2;
    const int64_t end = std::min<int64_t>(count, (high - origin + 1) / 2);
    return Inside{static_cast<int>(std::min<int64_t>(first, count)),
                  static_cast<int>(std::max<int64_t>(end, 0))};
  };
  const Inside columns = span(r.x0, r.x1, source.width, out.width);
  const Inside rows = span(r.y0, r.y1, source.height, out.height);
  if (columns.first >= columns.end || rows.first >= rows.end) return {};
  compositor::Job job;
  job.type = compositor::JobType::reduce_box;
  job.first_row = 0;
  job.end_row = rows.end - rows.first;
  job.reduce.destination = {out.at(columns.first, rows.first), columns.end - columns.first,
                            rows.end - rows.first, out.stride};
  job.reduce.source = {source.at(static_cast<int>(r.x0 + 2 * columns.first),
                                 static_cast<int>(r.y0 + 2 * rows.first)),
                       2 * (columns.end - columns.first), 2 * (rows.end - rows.first),
                       source.stride};
  return run_compositor_job(engine, job);
}

// Filter 21 in two separable passes with the same bytes as bilinear() per pixel: each source row
// a band reads is first interpolated across (16-bit per channel, no rounding), then two such rows
// are combined down with the row's fraction. Without a rounding between them the passes give
// exactly ((p00 (256 - fx) + p10 fx) (256 - fy) + (p01 (256 - fx) + p11 fx) fy) >> 16.
struct BilinearPlan {
  struct Column {
    int32_t x0, x1;  // byte offsets of the two neighbours from first_x
  };
  struct Row {
    int32_t y0, y1;
    uint32_t fy;
  };
  ConstPixelBuffer source;
  PixelBuffer out;
  Inside columns, rows;
  int first_x = 0;  // the first source column any output reads
  std::vector<Column> column;
  std::vector<uint16_t> w0, w1;  // 256 - fx and fx, four times per column (a lane per byte)
  std::vector<Row> row;          // indexed by output row - rows.first
};

// Blocks of a fixed length make the compiler turn the inner loops below into vector code
// without a run-time check; the rest runs a lane at a time.
constexpr size_t kBlock = 32;

uint16_t mix_across(uint8_t p0, uint8_t p1, uint16_t w0, uint16_t w1) {
  return static_cast<uint16_t>(p0 * w0 + p1 * w1);  // at most 255 * 256
}

// One source row interpolated across into `across` (a lane per byte of each output column):
// the two neighbours of every column are gathered, then weighed lane by lane.
void weigh_across(uint16_t* __restrict across, const uint8_t* __restrict left,
                  const uint8_t* __restrict right, const uint16_t* __restrict w0,
                  const uint16_t* __restrict w1, size_t lanes) {
  size_t k = 0;
  for (; k + kBlock <= lanes; k += kBlock) {
    for (size_t l = 0; l < kBlock; l++) {
      across[k + l] = mix_across(left[k + l], right[k + l], w0[k + l], w1[k + l]);
    }
  }
  for (; k < lanes; k++) across[k] = mix_across(left[k], right[k], w0[k], w1[k]);
}

void interpolate_across(const BilinearPlan& p, int y, uint8_t* left, uint8_t* right,
                        uint16_t* across) {
  const uint8_t* s = p.source.at(p.first_x, y);
  const size_t n = p.column.size();
  for (size_t k = 0; k < n; k++) {
    std::memcpy(left + k * 4, s + p.column[k].x0, 4);
    std::memcpy(right + k * 4, s + p.column[k].x1, 4);
  }
  weigh_across(across, left, right, p.w0.data(), p.w1.data(), n * 4);
}

// (top (256 - fy) + bottom fy) >> 16 in 16-bit steps: with t = 256 th + tl and b likewise,
// the sum is 256 (th wt + bh wb) + (tl wt + bl wb), each part at most 255 * 256.
uint8_t mix_down(uint16_t top, uint16_t bottom, uint16_t wt, uint16_t wb) {
  const auto high = static_cast<uint16_t>((top >> 8) * wt + (bottom >> 8) * wb);
  const auto low = static_cast<uint16_t>((top & 255) * wt + (bottom & 255) * wb);
  return static_cast<uint8_t>(static_cast<uint16_t>(high + (low >> 8)) >> 8);
}

// A row on a source row (fy 0) is that row alone: t >> 8.
void take_down(uint8_t* __restrict out, const uint16_t* __restrict top, size_t n) {
  size_t k = 0;
  for (; k + kBlock <= n; k += kBlock) {
    for (size_t l = 0; l < kBlock; l++) out[k + l] = static_cast<uint8_t>(top[k + l] >> 8);
  }
  for (; k < n; k++) out[k] = static_cast<uint8_t>(top[k] >> 8);
}

void combine_down(uint8_t* __restrict out, const uint16_t* __restrict top,
                  const uint16_t* __restrict bottom, uint32_t fy, size_t n) {
  const auto wb = static_cast<uint16_t>(fy);
  const auto wt = static_cast<uint16_t>(256 - fy);
  size_t k = 0;
  for (; k + kBlock <= n; k += kBlock) {
    for (size_t l = 0; l < kBlock; l++) out[k + l] = mix_down(top[k + l], bottom[k + l], wt, wb);
  }
  for (; k < n; k++) out[k] = mix_down(top[k], bottom[k], wt, wb);
}

BilinearPlan plan_bilinear(ConstPixelBuffer s, Region r, Inside columns, Inside rows,
                           PixelBuffer out) {
  BilinearPlan p{s, out, columns, rows, 0, {}, {}, {}, {}};
  if (columns.first >= columns.end || rows.first >= rows.end) return p;
  auto neighbours = [&](int i) {
    const int64_t x = position(r.x0, r.width(), out.width, i, 1, 0, 8);
    const int x0 = clamp_to(x >> 8, s.width);
    return std::array<int, 3>{x0, std::min(x0 + 1, s.width - 1), static_cast<int>(x & 255)};
  };
  // Positions grow with the column, so the first and last outputs bound what is read.
  p.first_x = neighbours(columns.first)[0];
  for (int i = columns.first; i < columns.end; i++) {
    const auto [x0, x1, fx] = neighbours(i);
    p.column.push_back({(x0 - p.first_x) * 4, (x1 - p.first_x) * 4});
    for (int c = 0; c < 4; c++) {
      p.w0.push_back(static_cast<uint16_t>(256 - fx));
      p.w1.push_back(static_cast<uint16_t>(fx));
    }
  }
  p.row.reserve(static_cast<size_t>(rows.end - rows.first));
  for (int j = rows.first; j < rows.end; j++) {
    const int64_t y = position(r.y0, r.height(), out.height, j, 1, 0, 8);
    const int y0 = clamp_to(y >> 8, s.height);
    p.row.push_back({y0, std::min(y0 + 1, s.height - 1), static_cast<uint32_t>(y & 255)});
  }
  return p;
}

// Output rows [first, end) of the plan. The two source rows interpolated last are kept, so rows
// that share a source row interpolate it once.
void bilinear_band(const BilinearPlan& p, int first, int end) {
  if (p.column.empty() || p.row.empty()) return;  // nothing of the picture is sampled
  const size_t lanes = p.column.size() * 4;
  std::vector<uint8_t> left(lanes);
  std::vector<uint8_t> right(lanes);
  std::vector<uint16_t> held[2] = {std::vector<uint16_t>(lanes), std::vector<uint16_t>(lanes)};
  int held_row[2] = {-1, -1};
  auto across = [&](int y, int keep) -> const uint16_t* {
    for (int k = 0; k < 2; k++) {
      if (held_row[k] == y) return held[k].data();
    }
    const int k = held_row[0] == keep ? 1 : 0;
    interpolate_across(p, y, left.data(), right.data(), held[k].data());
    held_row[k] = y;
    return held[k].data();
  };
  for (int j = std::max(first, p.rows.first); j < std::min(end, p.rows.end); j++) {
    const BilinearPlan::Row& r = p.row[static_cast<size_t>(j - p.rows.first)];
    const uint16_t* top = across(r.y0, r.y1);
    if (r.fy == 0) {
      take_down(p.out.at(p.columns.first, j), top, lanes);
      continue;
    }
    const uint16_t* bottom = across(r.y1, r.y0);
    combine_down(p.out.at(p.columns.first, j), top, bottom, r.fy, lanes);
  }
}

// Filters 31, 41, 42 and 43, a pixel at a time, on output rows [first, end).
void sampled_rows(ConstPixelBuffer source, Region r, int filter, Inside columns, Inside rows,
                  PixelBuffer out, int first, int end) {
  const int W = out.width;
  const int H = out.height;
  const int n = filter == 42 ? 4 : 2;
  for (int j = std::max(first, rows.first); j < std::min(end, rows.end); j++) {
    const int64_t y = position(r.y0, r.height(), H, j, 1, 0, 8);
    for (int i = columns.first; i < columns.end; i++) {
      const int64_t x = position(r.x0, r.width(), W, i, 1, 0, 8);
      uint8_t* o = out.at(i, j);
      switch (filter) {
        case 31:
          put(o, bicubic(source, x, y));
          break;
        case 41:
          put(o, averaged(source, r, W, H, i, j, n, bilinear));
          break;
        default:
          put(o, averaged(source, r, W, H, i, j, n, point));
          break;
      }
    }
  }
}

void clear_rows(PixelBuffer out, int first, int end) {
  for (int j = first; j < end; j++)
    std::memset(out.at(0, j), 0, static_cast<size_t>(out.width) * 4);
}

// Rows [first, end) outside the sampled rectangle (columns x rows) become 0; the rest is written
// by the filter.
void clear_outside(PixelBuffer out, Inside columns, Inside rows, int first, int end) {
  const bool none = columns.first >= columns.end || rows.first >= rows.end;
  for (int j = first; j < end; j++) {
    uint8_t* row = out.at(0, j);
    if (none || j < rows.first || j >= rows.end) {
      std::memset(row, 0, static_cast<size_t>(out.width) * 4);
      continue;
    }
    std::memset(row, 0, static_cast<size_t>(columns.first) * 4);
    std::memset(row + static_cast<size_t>(columns.end) * 4, 0,
                static_cast<size_t>(out.width - columns.end) * 4);
  }
}

}  // namespace

int bicubic_weight(int n) {
  static const std::array<int, 513> kTable = [] {
    std::array<int, 513> t{};
    for (int k = 0; k <= 512; k++) {
      const double x = k / 256.0;
      const double v = x <= 1.0  ? 1 - 2 * x * x + x * x * x
                       : x < 2.0 ? 4 - 8 * x + 5 * x * x - x * x * x
                                 : 0.0;
      t[static_cast<size_t>(k)] = static_cast<int>(std::lround(v * 256.0));
    }
    return t;
  }();
  return kTable[static_cast<size_t>(std::clamp(n, 0, 512))];
}

void resize_here(compositor::WorkerPool* pool, ConstPixelBuffer source, Region r, int filter,
                 PixelBuffer out) {
  const int W = out.width;
  const int H = out.height;
  const bool samples = filter == 21 || filter == 31 || filter == 41 || filter == 42 || filter == 43;
  const bool enlarges = W > r.width() || H > r.height();
  const int64_t row_bytes = int64_t{W} * 4;
  if (!samples || ((filter == 42 || filter == 43) && enlarges)) {
    over_rows(pool, H, row_bytes, [&](int first, int end) { clear_rows(out, first, end); });
    return;
  }
  const Inside columns = inside(r.x0, r.width(), W, source.width, 8);
  const Inside rows = inside(r.y0, r.height(), H, source.height, 8);
  if (filter == 21) {
    const BilinearPlan plan = plan_bilinear(source, r, columns, rows, out);
    over_rows(pool, H, row_bytes, [&](int first, int end) {
      clear_outside(out, columns, rows, first, end);
      bilinear_band(plan, first, end);
    });
    return;
  }
  over_rows(pool, H, row_bytes, [&](int first, int end) {
    clear_outside(out, columns, rows, first, end);
    sampled_rows(source, r, filter, columns, rows, out, first, end);
  });
}

bool resize(Engine& engine, ConstPixelBuffer source, Region r, int filter, PixelBuffer out) {
  if (filter != 10 && filter != 44) {
    resize_here(compositor_pool(engine), source, r, filter, out);
    return true;
  }
  for (int j = 0; j < out.height; j++)
    std::memset(out.at(0, j), 0, static_cast<size_t>(out.width) * 4);
  const std::string fault =
      filter == 10 ? run_nearest(engine, source, r, out) : run_halving(engine, source, r, out);
  if (!fault.empty()) {
    write_info_line(engine, "", "GRAPHIC_EFFECT: resizing not done: %s", fault.c_str());
    return false;
  }
  return true;
}

}  // namespace mv::effect
