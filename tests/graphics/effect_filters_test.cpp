// The pixel work of GRAPHIC_EFFECT on small hand-made pictures, against pixels worked out by hand
// or by plain formulas written here from the filters' definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "graphics/effect_filters.h"

namespace mv::effect {
namespace {

// A picture held by the test: 4 bytes per pixel, stride width * 4.
struct Pic {
  // Keeps px at exactly w * h * 4 bytes, set by the constructor. The at functions do no range
  // check, so callers must stay within 0 to w - 1 and 0 to h - 1.
  int w = 1;
  int h = 1;
  std::vector<uint8_t> px;
  Pic(int width, int height, uint8_t value = 0)
      : w(width), h(height), px(static_cast<size_t>(width * height * 4), value) {}
  uint8_t* at(int x, int y) { return &px[static_cast<size_t>((y * w + x) * 4)]; }
  const uint8_t* at(int x, int y) const { return &px[static_cast<size_t>((y * w + x) * 4)]; }
  // The view points into px, so it is usable only while this picture lives and px is not resized.
  PixelBuffer view() { return {px.data(), w, h, w * 4}; }
  ConstPixelBuffer cview() const { return {px.data(), w, h, w * 4}; }
};

// The sequence of mt19937 is fixed by the standard, so one seed gives the same picture on every
// run. Alpha bytes are random too, which lets the tests notice a filter that disturbs them.
Pic noise(int w, int h, uint32_t seed) {
  Pic p(w, h);
  std::mt19937 g(seed);
  for (auto& b : p.px) b = static_cast<uint8_t>(g());
  return p;
}

// Region corners are inclusive, hence the - 1: a 5 x 3 picture gives {0, 0, 4, 2}.
Region whole(const Pic& p) { return {0, 0, p.w - 1, p.h - 1}; }

TEST(EffectColour, NeutralValuesAndHandWorkedPixels) {
  const Pic src = noise(5, 3, 1);
  // Each value is the middle of its filter's scale, where nothing may change; for tone that is
  // 0x80 in each of the three channels.
  for (auto [filter, value] : {std::pair{ColourFilter::brightness, int64_t{128}},
                               std::pair{ColourFilter::tone, int64_t{0x808080}},
                               std::pair{ColourFilter::saturation, int64_t{128}}}) {
    Pic out(5, 3);
    colour_filter(nullptr, filter, src.cview(), whole(src), value, out.view());
    EXPECT_EQ(out.px, src.px) << static_cast<int>(filter);
  }
  Pic one(1, 1);
  const uint8_t pixel[4] = {10, 200, 128, 77};
  std::memcpy(one.at(0, 0), pixel, 4);
  const struct {
    ColourFilter filter;
    int64_t value;
    uint8_t b, g, r;
  } cases[] = {
      {ColourFilter::brightness, 0, 0, 72, 0},         // - 128, clamped at 0
      {ColourFilter::brightness, 256, 138, 255, 255},  // + 128, clamped at 255
      {ColourFilter::negative, 0, 245, 55, 127},
      {ColourFilter::saturation, 0, 112, 112, 112},  // g = 338 / 3 = 112: grey
      // tone: red 0xFF pulls up by (255 - c) * 127 >> 7, green 0x00 down to c - c, blue 0x80 stays
      {ColourFilter::tone, 0xFF0080, 10, 0, 128 + (127 * 127 >> 7)},
  };
  for (const auto& c : cases) {
    Pic out(1, 1);
    colour_filter(nullptr, c.filter, one.cview(), whole(one), c.value, out.view());
    // Alpha 77 is expected back in every case, since these filters touch only the colours. In the
    // tone case red becomes 128 + 126 = 254.
    EXPECT_EQ((std::vector<int>{out.px[0], out.px[1], out.px[2], out.px[3]}),
              (std::vector<int>{c.b, c.g, c.r, 77}))
        << static_cast<int>(c.filter) << " " << c.value;
  }
}

TEST(EffectColour, SepiaAndSaturationFollowTheirFormulas) {
  const Pic src = noise(16, 16, 2);
  Pic sepia_out(16, 16);
  colour_filter(nullptr, ColourFilter::sepia, src.cview(), whole(src), 0, sepia_out.view());
  for (int i = 0; i < 256; i++) {
    const uint8_t* p = &src.px[static_cast<size_t>(i) * 4];
    // The weights add up to 1024, so x is the brightness times 1048576 and the divisions below
    // bring it back to 0 to 255 with a fixed shift per channel. A grey of 100 becomes blue 55,
    // green 99 and red 117.
    const double x = 1024.0 * (117 * p[0] + 601 * p[1] + 306 * p[2]);
    auto clamp = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 255.0)); };
    const uint8_t* o = &sepia_out.px[static_cast<size_t>(i) * 4];
    EXPECT_EQ(o[0], clamp(std::trunc((x - 46347025) / 1048576)));
    EXPECT_EQ(o[1], clamp(std::trunc((x - 287585) / 1048576)));
    EXPECT_EQ(o[2], clamp(std::floor((x + 18748416) / 1048576)));
    EXPECT_EQ(o[3], p[3]);
  }
  // Above 128 the strength is cut, per pixel, to the largest that keeps every channel in range:
  // checked by trying every strength from the top.
  for (int i = 0; i < 256; i++) {
    const uint8_t* p = &src.px[static_cast<size_t>(i) * 4];
    const int g = (p[0] + p[1] + p[2]) / 3;
    for (int k : {1, 40, 128}) {
      int best = k;
      // Uses the filter's integer arithmetic, with the shift rounding down, because an exact
      // fraction could differ at the limit. For the pixel 10, 200, 128 the grey is 112 and blue
      // limits the strength: at 12 it reaches 10 - 10 = 0, at 13 it would be -1. The search ends
      // at 0 at the latest, where every channel keeps its value.
      auto fits = [&](int kk) {
        for (int c = 0; c < 3; c++) {
          const int v = p[c] + (((p[c] - g) * kk) >> 7);
          if (v < 0 || v > 255) return false;
        }
        return true;
      };
      while (!fits(best)) best--;
      EXPECT_EQ(saturation_limit(p, k), best);
    }
  }
}

TEST(EffectColour, ThresholdAndFillsChangeOnlyTheRegion) {
  Pic p = noise(4, 4, 3);
  // threshold works in place, so the original has to be kept for comparison.
  const Pic before = p;
  threshold(nullptr, {1, 1, 2, 2}, 128, p.view());
  for (int y = 0; y < 4; y++) {
    for (int x = 0; x < 4; x++) {
      const uint8_t* b = before.at(x, y);
      const uint8_t* a = p.at(x, y);
      const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      // 384 is 3 * 128: the sum of the three colours is compared with three times the threshold,
      // which avoids rounding an average.
      const int expected = b[0] + b[1] + b[2] >= 384 ? 255 : 0;
      EXPECT_EQ(a[0], inside ? expected : b[0]);
      EXPECT_EQ(a[2], inside ? expected : b[2]);
      EXPECT_EQ(a[3], b[3]);
    }
  }
  Pic f(3, 1, 9);
  // One pixel per fill kind, with the colour given as 0xAARRGGBB and stored blue first. The opaque
  // fill replaces the given alpha 0x11 by 0xFF, and the argb fill keeps it. The alpha fill leaves
  // the colours at 9 and takes only the low byte of 0x1F7.
  fill(Fill::opaque, {0, 0, 0, 0}, 0x11223344, f.view());
  fill(Fill::alpha, {1, 0, 1, 0}, 0x1F7, f.view());
  fill(Fill::argb, {2, 0, 2, 0}, 0x11223344, f.view());
  EXPECT_EQ(f.px, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0xFF, 9, 9, 9, 0xF7, 0x44, 0x33, 0x22, 0x11}));
}

// Box blur written the slow way: every pixel sums its box.
Pic naive_blur(const Pic& s, Region r, int radius) {
  const int w = static_cast<int>(r.width());
  const int h = static_cast<int>(r.height());
  Pic out(w, h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      int sum[3] = {0, 0, 0};
      int n = 0;
      // The box is clipped to the region, not to the picture, so pixels just outside the region do
      // not bleed in. The sum is divided by the n pixels really in the box, so a corner at radius
      // 1 divides by 4 instead of 9.
      for (int yy = std::max(0, y - radius); yy <= std::min(h - 1, y + radius); yy++) {
        for (int xx = std::max(0, x - radius); xx <= std::min(w - 1, x + radius); xx++) {
          const uint8_t* p = s.at(static_cast<int>(r.x0) + xx, static_cast<int>(r.y0) + yy);
          for (int c = 0; c < 3; c++) sum[c] += p[c];
          n++;
        }
      }
      for (int c = 0; c < 3; c++) out.at(x, y)[c] = static_cast<uint8_t>(sum[c] / n);
      out.at(x, y)[3] = s.at(static_cast<int>(r.x0) + x, static_cast<int>(r.y0) + y)[3];
    }
  }
  return out;
}

TEST(EffectBlur, BoxBlurMatchesTheSlowSumsAndZeroMeansRadiusOne) {
  const Pic src = noise(11, 7, 4);
  // Values 0 and -5 are both expected to act as radius 1. Radius 40 is wider than the picture, so
  // every box becomes the whole region, and the last case is a region of a single pixel.
  const struct {
    Region r;
    int64_t value;
    int radius;
  } cases[] = {{{0, 0, 10, 6}, 0, 1}, {{0, 0, 10, 6}, -5, 1}, {{0, 0, 10, 6}, 2, 2},
               {{2, 1, 8, 5}, 3, 3},  {{0, 0, 10, 6}, 40, 40}, {{4, 3, 4, 3}, 1, 1}};
  for (const auto& c : cases) {
    Pic out(static_cast<int>(c.r.width()), static_cast<int>(c.r.height()));
    box_blur(nullptr, src.cview(), c.r, c.value, out.view());
    EXPECT_EQ(out.px, naive_blur(src, c.r, c.radius).px) << c.value;
  }
}

// The largest boxes the command allows (radius 256: 513 x 513 pixels) on flat pictures: every sum
// is the colour times the box size, the largest 255 * 263169, and must divide back exactly.
TEST(EffectBlur, TheLargestBoxesDivideExactly) {
  for (uint8_t v : {255, 254, 1, 129}) {
    // Just larger than the 513 x 513 box, so a few pixels in the middle have a complete box while
    // those near the edges divide by smaller counts.
    Pic flat(530, 520, v);
    Pic out(530, 520);
    box_blur(nullptr, flat.cview(), whole(flat), 256, out.view());
    EXPECT_EQ(out.px, flat.px) << int{v};
  }
  // One darker pixel where every box holds all 257 x 257: each sum is 255 * 66049 - 1, just
  // below a multiple, so every colour is 254.
  Pic almost(257, 257, 255);
  // Three bytes, so the pixel's alpha stays at 255. Its place does not matter, as radius 256
  // reaches all 257 rows and columns from any pixel.
  std::memset(almost.at(128, 200), 254, 3);
  Pic out(257, 257);
  box_blur(nullptr, almost.cview(), whole(almost), 256, out.view());
  Pic expected(257, 257, 254);
  // Blurring leaves alpha alone, so the expected picture has 254 in the colours but 255 here.
  for (int i = 0; i < 257 * 257; i++) expected.px[static_cast<size_t>(i) * 4 + 3] = 255;
  EXPECT_EQ(out.px, expected.px);
}

TEST(EffectBlur, MosaicCellsPassThroughThePictureCentre) {
  const Pic src = noise(9, 5, 5);
  for (int64_t cell : {0, 1, 2, 3, 4, 20}) {
    Pic out(9, 5);
    mosaic(src.cview(), whole(src), cell, out.view());
    // A cell size of 0 is expected to act as 1, which leaves each pixel in a cell of its own.
    const int s = static_cast<int>(std::max<int64_t>(cell, 1));
    // Rounding has to go down, not toward zero. With cells of 2 and centre 5, columns 5 and 6 are
    // cell 0 and column 4 is cell -1; truncating -0.5 to 0 would wrongly put column 4 in with
    // them.
    auto cell_of = [&](int v, int centre) {
      return static_cast<int>(std::floor(static_cast<double>(v - centre) / s));
    };
    for (int y = 0; y < 5; y++) {
      for (int x = 0; x < 9; x++) {
        int sum[3] = {0, 0, 0};
        int n = 0;
        for (int yy = 0; yy < 5; yy++) {
          for (int xx = 0; xx < 9; xx++) {
            // The centres 5 and 3 are half of 9 and of 5, rounded up. A cell cut off by the
            // picture's edge averages just the pixels it has, as n counts only those found.
            if (cell_of(xx, 5) != cell_of(x, 5) || cell_of(yy, 3) != cell_of(y, 3)) continue;
            for (int c = 0; c < 3; c++) sum[c] += src.at(xx, yy)[c];
            n++;
          }
        }
        for (int c = 0; c < 3; c++) ASSERT_EQ(out.at(x, y)[c], sum[c] / n) << cell << " " << x << "," << y;
        ASSERT_EQ(out.at(x, y)[3], src.at(x, y)[3]);
      }
    }
  }
}

TEST(EffectBlur, ScatterShufflesColoursWithinBlocksAndRepeatsForOneSeed) {
  const Pic src = noise(6, 6, 6);
  Pic a = src;
  Pic b = src;
  // Two generators with one seed, because a scatter advances its generator: sharing one would give
  // the second run other numbers.
  std::mt19937 g1(42);
  std::mt19937 g2(42);
  scatter(whole(src), 6, g1, a.view());
  scatter(whole(src), 6, g2, b.view());
  EXPECT_EQ(a.px, b.px);
  EXPECT_NE(a.px, src.px);
  // Alphas never move, and the colours are the same multiset.
  std::vector<std::array<uint8_t, 3>> before;
  std::vector<std::array<uint8_t, 3>> after;
  for (int i = 0; i < 36; i++) {
    EXPECT_EQ(a.px[static_cast<size_t>(i) * 4 + 3], src.px[static_cast<size_t>(i) * 4 + 3]);
    before.push_back({src.px[i * 4u], src.px[i * 4u + 1], src.px[i * 4u + 2]});
    after.push_back({a.px[i * 4u], a.px[i * 4u + 1], a.px[i * 4u + 2]});
  }
  std::ranges::sort(before);
  std::ranges::sort(after);
  EXPECT_EQ(before, after);
  Pic c = src;
  scatter(whole(src), 1, g1, c.view());  // 1 / 2 = no pass
  EXPECT_EQ(c.px, src.px);
}

TEST(EffectGeometry, FlipsMirrorThePictureAndTakeTheRegion) {
  const Pic src = noise(5, 4, 7);
  const Region r{1, 1, 3, 2};
  Pic h(3, 2);
  Pic v(3, 2);
  flip(src.cview(), r, true, h.view());
  flip(src.cview(), r, false, v.view());
  for (int j = 0; j < 2; j++) {
    for (int i = 0; i < 3; i++) {
      // The mirror axis belongs to the whole picture, not to the region. Result column 0 stands
      // for picture column 1 and so reads source column 4 - 1 = 3; the vertical flip does the same
      // with rows, counted from 3.
      EXPECT_EQ(0, std::memcmp(h.at(i, j), src.at(4 - (1 + i), 1 + j), 4));
      EXPECT_EQ(0, std::memcmp(v.at(i, j), src.at(1 + i, 3 - (1 + j)), 4));
    }
  }
}

TEST(EffectGeometry, TrimFindsTheVisibleRectangleOnTheChosenSides) {
  Pic p(10, 8);  // transparent, with a visible block at (3, 3)..(6, 4)
  for (int y = 3; y <= 4; y++) {
    // An alpha of 1 is the smallest that is not transparent, and it is enough to count as visible.
    for (int x = 3; x <= 6; x++) p.at(x, y)[3] = 1;
  }
  // Each bit of sides trims one side: 8 the top, 4 the bottom, 2 the left and 1 the right. A side
  // whose bit is clear keeps the picture's own edge, so 8 alone gives {0, 3, 9, 7}.
  const struct {
    int64_t sides;
    Region expected;
  } cases[] = {{15, {3, 3, 6, 4}}, {0, {0, 0, 9, 7}}, {8, {0, 3, 9, 7}}, {4, {0, 0, 9, 4}},
               {2, {3, 0, 9, 7}},  {1, {0, 0, 6, 7}}};
  for (const auto& c : cases) {
    Region r;
    ASSERT_TRUE(trim_bounds(p.cview(), c.sides, r));
    EXPECT_EQ((std::array{r.x0, r.y0, r.x1, r.y1}),
              (std::array{c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1}))
        << c.sides;
  }
  Region r;
  // A wholly transparent picture has no visible rectangle, which is reported by the return value.
  EXPECT_FALSE(trim_bounds(Pic(3, 3).cview(), 15, r));
}

TEST(EffectGeometry, PadFramesWithGreyAndNegativeMarginsCut) {
  const Pic src = noise(3, 2, 8);
  // Only the left and top margins are passed to pad; the right and bottom ones follow from the
  // output size: 1 + 3 + 0 columns and 1 + 2 + 1 rows.
  Pic out(4, 4);  // left 1, right 0, top 1, bottom 1
  pad(src.cview(), 1, 1, out.view());
  for (int y = 0; y < 4; y++) {
    for (int x = 0; x < 4; x++) {
      const bool inside = x >= 1 && y >= 1 && y <= 2;
      const uint8_t grey[4] = {0x80, 0x80, 0x80, 0};
      EXPECT_EQ(0, std::memcmp(out.at(x, y), inside ? src.at(x - 1, y - 1) : grey, 4));
    }
  }
  Pic cut(2, 1);  // left -1, top -1
  pad(src.cview(), -1, -1, cut.view());
  // Eight bytes are two pixels, the whole output row: source pixels (1, 1) and (2, 1), left after
  // one column and one row are cut.
  EXPECT_EQ(0, std::memcmp(cut.at(0, 0), src.at(1, 1), 8));
}

TEST(EffectRotate, QuarterTurnsMoveEveryPixelExactly) {
  const Pic src = noise(4, 4, 9);
  for (int kind : {11, 12}) {
    // sx and sy give the source pixel that a result pixel must come from. For 90 degrees, result
    // (0, 0) reads source (0, 3), the bottom of the left column.
    const struct {
      int64_t degrees;
      int (*sx)(int x, int y);
      int (*sy)(int x, int y);
    } cases[] = {
        {0, [](int x, int) { return x; }, [](int, int y) { return y; }},
        {360, [](int x, int) { return x; }, [](int, int y) { return y; }},
        {180, [](int x, int) { return 3 - x; }, [](int, int y) { return 3 - y; }},
        {-180, [](int x, int) { return 3 - x; }, [](int, int y) { return 3 - y; }},
        // clockwise: the result's top row is the source's left column, read bottom up
        {90, [](int, int y) { return y; }, [](int x, int) { return 3 - x; }},
        {270, [](int, int y) { return 3 - y; }, [](int x, int) { return x; }},
        {-90, [](int, int y) { return 3 - y; }, [](int x, int) { return x; }},
    };
    for (const auto& c : cases) {
      Pic out(4, 4);
      rotate(nullptr, src.cview(), kind, c.degrees, out.view());
      for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
          ASSERT_EQ(0, std::memcmp(out.at(x, y), src.at(c.sx(x, y), c.sy(x, y)), 4))
              << kind << " " << c.degrees << " " << x << "," << y;
        }
      }
    }
  }
  // A wide picture turned a quarter loses what leaves its own frame.
  const Pic wide = noise(6, 2, 10);
  // Filled with 7 beforehand, so the zeros expected below must have been written by rotate.
  Pic out(6, 2, 7);
  rotate(nullptr, wide.cview(), 11, 90, out.view());
  EXPECT_EQ(0, std::memcmp(out.at(0, 0), "\0\0\0\0", 4));
  // The turn is about the picture's centre, so result (x, y) reads source (y + 2, 3 - x). Column 2
  // reads source row 1, while column 0 would need row 3 of a picture that has only two.
  EXPECT_EQ(0, std::memcmp(out.at(2, 0), wide.at(2, 1), 4));
}

// ---- resizing against references written from each filter's definition ------------------------

// Position of sample s of n in output i: origin + (n i + s) span / (n count), in 1/256 pixels.
int64_t pos256(int64_t origin, int64_t span, int64_t count, int64_t i, int n, int s) {
  // Multiplies before dividing, or the fraction would be lost. Output 1 of 13 over a span of 9
  // pixels is at 9 * 256 / 13 = 177, about 0.69 of a pixel.
  return origin * 256 + (n * i + s) * span * 256 / (n * count);
}

int edge(int64_t v, int size) { return static_cast<int>(std::clamp<int64_t>(v, 0, size - 1)); }

// Expects x and y not to be negative, since % would then give a negative fraction. reference_pixel
// returns early for such positions, and the further samples of one output pixel lie only to the
// right or below. At the last column or row both neighbours are the same pixel, so the fraction
// has no effect.
std::array<int, 4> bilinear_ref(const Pic& s, int64_t x, int64_t y) {
  const int ix = edge(x / 256, s.w);
  const int iy = edge(y / 256, s.h);
  const int fx = static_cast<int>(x % 256);
  const int fy = static_cast<int>(y % 256);
  std::array<int, 4> out{};
  for (int c = 0; c < 4; c++) {
    const double top = s.at(ix, iy)[c] * (256 - fx) + s.at(edge(ix + 1, s.w), iy)[c] * fx;
    const double bottom =
        s.at(ix, edge(iy + 1, s.h))[c] * (256 - fx) + s.at(edge(ix + 1, s.w), edge(iy + 1, s.h))[c] * fx;
    out[static_cast<size_t>(c)] = static_cast<int>(std::floor((top * (256 - fy) + bottom * fy) / 65536));
  }
  return out;
}

// The weight is 1 at distance 0 and 0 at distances 1, 2 and beyond, and it is negative between 1
// and 2. Results can therefore leave 0 to 255 and have to be clamped.
double cubic(double t) {
  t = std::abs(t);
  return t <= 1 ? 1 - 2 * t * t + t * t * t : t < 2 ? 4 - 8 * t + 5 * t * t - t * t * t : 0;
}

std::array<int, 4> reference_pixel(const Pic& s, Region r, int W, int H, int filter, int i, int j) {
  const int64_t x = pos256(r.x0, r.width(), W, i, 1, 0);
  const int64_t y = pos256(r.y0, r.height(), H, j, 1, 0);
  std::array<int, 4> out{};
  // The pixel's first sample alone decides whether it is outside, and then all four channels are
  // 0. The tests for < 0 are needed because -100 / 256 is 0 and would pass as inside. Later
  // samples that run past the right or bottom edge use the nearest edge pixel.
  if (x < 0 || y < 0 || x / 256 >= s.w || y / 256 >= s.h) return out;
  // Takes n x n samples spread evenly over the output pixel's share of the region. The division
  // comes once, after the sum, so rounding down happens a single time at this level.
  auto average = [&](int n, auto sample) {
    std::array<int, 4> sum{};
    for (int b = 0; b < n; b++) {
      for (int a = 0; a < n; a++) {
        const auto p = sample(pos256(r.x0, r.width(), W, i, n, a), pos256(r.y0, r.height(), H, j, n, b));
        for (size_t c = 0; c < 4; c++) sum[c] += p[c];
      }
    }
    for (auto& v : sum) v /= n * n;
    return sum;
  };
  auto point = [&](int64_t px, int64_t py) {
    const uint8_t* p = s.at(edge(px / 256, s.w), edge(py / 256, s.h));
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  switch (filter) {
    case 10: {
      const int64_t nx = r.x0 * 65536 + i * r.width() * 65536 / W;
      const int64_t ny = r.y0 * 65536 + j * r.height() * 65536 / H;
      if (nx < 0 || ny < 0 || nx / 65536 >= s.w || ny / 65536 >= s.h) return {};
      return point(nx / 65536 * 256, ny / 65536 * 256);
    }
    case 21: return bilinear_ref(s, x, y);
    case 31: {
      for (int c = 0; c < 4; c++) {
        double sum = 0;
        for (int b = -1; b <= 2; b++) {
          for (int a = -1; a <= 2; a++) {
            // Each axis weight is rounded to 256ths before the two are multiplied, the same units
            // as bicubic_weight. Exact weights would give pixels that differ by one here and
            // there.
            const double wx = std::lround(cubic(a - (x % 256) / 256.0) * 256);
            const double wy = std::lround(cubic(b - (y % 256) / 256.0) * 256);
            sum += wx * wy * s.at(edge(x / 256 + a, s.w), edge(y / 256 + b, s.h))[c];
          }
        }
        out[static_cast<size_t>(c)] = static_cast<int>(std::clamp(std::floor(sum / 65536), 0.0, 255.0));
      }
      return out;
    }
    case 41: return average(2, [&](int64_t px, int64_t py) { return bilinear_ref(s, px, py); });
    case 42: return average(4, point);
    case 43: return average(2, point);
    default: return out;
  }
}

TEST(EffectResize, EveryFilterMatchesItsReference) {
  const Pic src = noise(9, 7, 11);
  const struct {
    Region r;
    int W, H;
  } sizes[] = {{{0, 0, 8, 6}, 13, 10}, {{0, 0, 8, 6}, 4, 3},  {{2, 1, 6, 5}, 7, 9},
               {{-3, -2, 10, 8}, 6, 5}, {{0, 0, 8, 6}, 1, 1}, {{5, 4, 12, 9}, 5, 5},
               // wholly right of the picture, then wholly below it: every output is 0
               {{12, 0, 20, 6}, 4, 3}, {{0, 9, 8, 12}, 4, 3}};
  for (int filter : {21, 31, 41, 42, 43, 51, 99}) {
    for (const auto& c : sizes) {
      // The fill value makes a pixel that the filter did not write stand out, above all where
      // zeros are expected.
      Pic out(c.W, c.H, 0xAB);
      resize_here(nullptr, src.cview(), c.r, filter, out.view());
      const bool enlarges = c.W > c.r.width() || c.H > c.r.height();
      for (int j = 0; j < c.H; j++) {
        for (int i = 0; i < c.W; i++) {
          std::array<int, 4> want{};
          // Filters 42 and 43 only reduce. If the output is larger than the region in either
          // direction, as with 9 x 7 to 13 x 10, the whole output is expected to be 0. Filters 51
          // and 99 also give 0, through the default case of reference_pixel.
          if (!((filter == 42 || filter == 43) && enlarges)) {
            want = reference_pixel(src, c.r, c.W, c.H, filter, i, j);
          }
          const uint8_t* o = out.at(i, j);
          ASSERT_EQ((std::array<int, 4>{o[0], o[1], o[2], o[3]}), want)
              << "filter " << filter << " to " << c.W << "x" << c.H << " at " << i << "," << j;
        }
      }
    }
  }
}

// ---- the same bytes whatever the number of workers ---------------------------------------------

// Each filter that cuts its rows over the workers, run on the calling thread and on pools of 1, 2
// and 4 whose bands are a few rows, so that every picture here is cut many ways.
TEST(EffectWorkers, EveryFilterGivesTheSameBytesOnAnyNumberOfWorkers) {
  const auto blender = compositor::make_blender(
      compositor::select_fast_rows(compositor::detect_cpu_features()));
  const Pic src = noise(37, 29, 12);
  const Pic under = noise(31, 23, 13);
  const Region part{3, 2, 30, 25};
  using Run = std::function<Pic(WorkerPool*)>;
  auto colour = [&](ColourFilter f, int64_t v) {
    // The parameters are captured by value because the lambda runs after this helper has returned.
    // src is captured by reference and has to outlive the table of cases.
    return [&src, part, f, v](WorkerPool* pool) {
      Pic out(static_cast<int>(part.width()), static_cast<int>(part.height()));
      colour_filter(pool, f, src.cview(), part, v, out.view());
      return out;
    };
  };
  auto blur = [&](int64_t v, Region r) {
    return [&src, r, v](WorkerPool* pool) {
      Pic out(static_cast<int>(r.width()), static_cast<int>(r.height()));
      box_blur(pool, src.cview(), r, v, out.view());
      return out;
    };
  };
  auto resized = [&](int filter, Region r, int w, int h) {
    return [&src, filter, r, w, h](WorkerPool* pool) {
      Pic out(w, h, 0xCD);
      resize_here(pool, src.cview(), r, filter, out.view());
      return out;
    };
  };
  auto turned = [&](int kind, int64_t degrees) {
    return [&src, kind, degrees](WorkerPool* pool) {
      Pic out(src.w, src.h);
      rotate(pool, src.cview(), kind, degrees, out.view());
      return out;
    };
  };
  auto pasted = [&](Paste kind, int64_t x, int64_t y, int opacity) {
    return [&src, &under, &blender, kind, x, y, opacity](WorkerPool* pool) {
      // Each run starts from a fresh copy of the destination, because paste writes over it and a
      // second run would otherwise start from the first one's result.
      Pic out = under;
      PasteRequest q;
      q.kind = kind;
      q.x = x;
      q.y = y;
      q.opacity = opacity;
      q.dest_scale = 150;
      q.level = 77;
      // The cross-fade gets the untouched picture as its second source; the other kinds read the
      // same buffer they write to.
      paste(pool, *blender, src.cview(), kind == Paste::cross_fade ? under.cview() : out.cview(), q,
            out.view());
      return out;
    };
  };
  const struct {
    const char* name;
    Run run;
  } cases[] = {
      {"brightness", colour(ColourFilter::brightness, 170)},
      {"saturation", colour(ColourFilter::saturation, 220)},
      {"tone", colour(ColourFilter::tone, 0x30C080)},
      {"sepia", colour(ColourFilter::sepia, 0)},
      {"negative", colour(ColourFilter::negative, 1)},
      {"threshold", [&](WorkerPool* pool) {
         Pic out = src;
         threshold(pool, part, 100, out.view());
         return out;
       }},
      {"blur 1", blur(1, part)},
      {"blur 4", blur(4, {0, 0, 36, 28})},
      {"blur 40, wider than the region", blur(40, part)},
      {"bilinear up", resized(21, {0, 0, 36, 28}, 61, 47)},
      {"bilinear down, partly outside", resized(21, {-5, -4, 40, 33}, 19, 13)},
      {"bicubic", resized(31, part, 50, 41)},
      {"supersampled bilinear", resized(41, part, 20, 30)},
      {"4 x 4 reduction", resized(42, {0, 0, 36, 28}, 9, 7)},
      {"2 x 2 reduction", resized(43, part, 13, 11)},
      {"no such filter", resized(51, part, 13, 11)},
      {"rotate 33 (11)", turned(11, 33)},
      {"rotate 90 (11)", turned(11, 90)},
      {"rotate 250 (12)", turned(12, 250)},
      {"paste over", pasted(Paste::over, 4, -3, 256)},
      {"paste over, half", pasted(Paste::over, -6, 5, 128)},
      {"paste faded", pasted(Paste::over_faded, 2, 2, 200)},
      {"cross-fade", pasted(Paste::cross_fade, -1, 7, 256)},
      {"difference mask", pasted(Paste::difference_mask, 0, 0, 256)},
      {"equality mask", pasted(Paste::equality_mask, 3, 1, 256)},
  };
  std::vector<std::unique_ptr<WorkerPool>> pools;
  // The pools hold on to work from the blender given here, so it is declared before them and
  // destroyed after them.
  for (int workers : {1, 2, 4}) pools.push_back(std::make_unique<WorkerPool>(*blender, workers, 64));
  for (const auto& c : cases) {
    // This result is the reference for the pools, so the test finds differences caused by cutting
    // the rows, not a filter that is wrong in the same way everywhere.
    const Pic alone = c.run(nullptr);
    for (const auto& pool : pools) {
      EXPECT_EQ(c.run(pool.get()).px, alone.px) << c.name << " on " << pool->worker_count() << " workers";
    }
  }
}

// The argument is a distance in 256ths of a pixel, so 384 means 1.5 pixels. Weight 0 at distances
// 1 and 2 means that a position exactly on a pixel returns that pixel unchanged.
TEST(EffectResize, BicubicWeightsAreTheKernelIn256ths) {
  EXPECT_EQ(bicubic_weight(0), 256);
  EXPECT_EQ(bicubic_weight(256), 0);
  EXPECT_EQ(bicubic_weight(512), 0);
  EXPECT_EQ(bicubic_weight(128), 160);   // 1 - 2/4 + 1/8 = 0.625
  EXPECT_EQ(bicubic_weight(384), -32);   // 4 - 12 + 11.25 - 3.375 = -0.125
}

}  // namespace
}  // namespace mv::effect
