/*
 * Restates the blend arithmetic in plain integer and floating-point form and holds the engine's
 * lookup tables to it. The base tables are checked first, entry by entry, then a list of
 * hand-picked mode results, then the full 256 by 256 grid of source and destination bytes for each
 * mode. The tests share the tables of test_blender() and read them through a const reference.
 */
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "compositor/blend_modes.h"
#include "test_blender.h"

namespace mv::compositor {
namespace {

// C++ division truncates toward zero, so the quotient drops by one when there is a remainder and
// the signs differ: -7 / 2 gives -3 and becomes -4, while -8 / 2 stays -4.
int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
  return q;
}

int clamp255(int64_t x) { return static_cast<int>(x < 0 ? 0 : x > 255 ? 255 : x); }

// The mode formulas written out once more, independently of the tables the engine builds them
// from.
int expected_mode(int mode, int s, int d) {
  // Both inputs are bytes, 0..255. A mode without a case ends at -1, which no byte can equal.
  switch (mode) {
    case 0: return s;
    case 1: return std::min(255, s + d);
    case 2: return std::max(0, s - d);
    case 3: return s * d / 255;
    case 4: return d == 0 ? (s == 0 ? 0 : 255) : std::min(255, s * 255 / d);
    case 5: return s + d - s * d / 255;
    case 6: return std::max(s, d);
    case 7: return std::min(s, d);
    case 8: return std::abs(s - d);
    // The product is truncated before it is doubled: for 128 and 128 it is 64, so the result is
    // 256 - 128 = 128.
    case 9: return s + d - 2 * (s * d / 255);
    case 10:
      if (d < 128) return 2 * s * d / 255;
      // The middle value needs its own case, because the upper formula would give -1 for s = 0.
      // Above it the sum stays within 1..255: d = 200, s = 100 gives 143 + 43 = 186.
      if (d == 128) return s;
      return (2 * d - 257 + s * (512 - 2 * d) / 255) % 256;
    // The divisor runs from 256 down to 1, so s = 255 needs no special case.
    case 11: return std::min(255, d * 256 / (256 - s));
    case 12: return std::max(0, 255 - (255 - d) * 256 / (s + 1));
    case 13: return std::max(0, s + d - 255);
    case 14:
      if (s < 128) return 2 * s * d / 255;
      if (s == 128) return d;
      return (2 * s - 257 + d * (512 - 2 * s) / 255) % 256;
    case 15: {
      const double root = std::sqrt(256.0 - d);
      const bool low = s < 128;
      const double v = low || d > 32 ? 16384 - root : 16384 - root * (768 - 8 * d);
      const int k = low || d <= 32 ? 15 : 16;
      // Floor matters for s below 128: s = 0, d = 255 has v = 16383, and -128 * 16383 / 32768 is
      // just above -64. Floor gives 255 - 64 = 191, where truncation would give 192.
      return clamp255(d + floor_div((s - 128) * static_cast<int64_t>(std::trunc(v)), int64_t{1} << k));
    }
    case 16:
      // The two ends return early because the divisors below, 2 * s and 510 - 2 * s, would be zero
      // there.
      if (s == 0) return 0;
      if (s == 255) return 255;
      if (s < 128) return std::max(0, (255 * d + 510 * s - 65025) / (2 * s));
      return std::min(255, 255 * d / (510 - 2 * s));
    case 17: return clamp255(2 * s + d - 256);
    case 18: return s < 128 ? std::min(d, 2 * s) : std::max(d, 2 * s - 255);
  }
  return -1;
}

TEST(BlendTables, BaseTablesHoldTheirFormulas) {
  const BlendTables& t = test_blender().tables;
  for (int x = 0; x <= 510; x++) {
    ASSERT_EQ(t.saturated_sum[x], std::min(x, 255)) << x;
    // Index 255 stands for a difference of zero, so smaller indexes are negative differences and
    // hold 0.
    ASSERT_EQ(t.positive_difference[x], std::max(0, x - 255)) << x;
  }
  for (int r = 0; r <= 256; r++) {
    for (int u = 0; u < 512; u++) {
      // trunc, not floor: negative quotients round toward zero.
      const double p = std::trunc(r * (u - 255) / 255.0);
      const double q = std::trunc(r * (u - 255) / 256.0);
      ASSERT_EQ(t.product_255[r][u], p) << r << " " << u;
      ASSERT_EQ(t.product_256[r][u], q) << r << " " << u;
    }
  }
  for (int a = 0; a < 256; a++) {
    for (int b = 0; b < 256; b++) ASSERT_EQ(t.byte_product[a][b], floor_div(a * b, 255));
  }
  for (int i = 1; i <= 255; i++) {
    // Divisor i sits in row i - 1, as there is no row for zero.
    for (int k = 0; k < 256; k++) ASSERT_EQ(t.reciprocal[i - 1][k], k * 256 / i);
  }
  EXPECT_EQ(t.product_255[256][0], -256);
  EXPECT_EQ(t.product_255[1][1], 0);  // trunc(-254 / 255)
  EXPECT_EQ(t.product_256[200][0], -199);  // trunc(-199.2)
}

TEST(BlendModes, ChosenPoints) {
  const struct {
    int mode, s, d, result;
  } cases[] = {
      {1, 200, 100, 255}, {2, 100, 200, 0},   {2, 200, 100, 100}, {3, 255, 77, 77},
      {3, 255, 0, 0},     {3, 128, 255, 128}, {3, 100, 100, 39},  {4, 0, 0, 0},
      {4, 1, 0, 255},     {4, 255, 0, 255},   {4, 100, 200, 127}, {4, 200, 100, 255},
      {5, 128, 128, 192}, {5, 255, 3, 255},   {5, 0, 91, 91},     {6, 3, 250, 250},
      {7, 3, 250, 3},     {8, 10, 250, 240},  {8, 250, 10, 240},  {9, 128, 128, 128},
      {9, 255, 255, 0},   {9, 255, 0, 255},   {10, 77, 128, 77},  {10, 0, 128, 0},
      {10, 255, 128, 255}, {10, 255, 127, 254}, {10, 100, 200, 186}, {10, 255, 255, 255},
      {14, 128, 77, 77},  {14, 128, 255, 255}, {14, 200, 100, 186}, {11, 128, 100, 200},
      {11, 255, 1, 255},  {11, 0, 100, 100},  {12, 127, 100, 0},  {12, 255, 100, 100},
      {12, 0, 255, 255},  {13, 100, 100, 0},  {13, 200, 100, 45}, {15, 0, 0, 0},
      {15, 255, 0, 15},   {15, 255, 255, 255}, {15, 0, 255, 191}, {15, 200, 100, 117},
      {15, 128, 77, 77},  {16, 0, 0, 0},      {16, 0, 255, 0},    {16, 255, 0, 255},
      {16, 255, 255, 255}, {16, 64, 200, 145}, {16, 200, 100, 231}, {17, 200, 100, 244},
      {17, 10, 100, 0},   {17, 255, 255, 255}, {18, 50, 200, 100}, {18, 200, 50, 145},
  };
  const BlendTables& t = test_blender().tables;
  for (const auto& c : cases) {
    EXPECT_EQ(blend_result(t, c.mode, c.s, c.d), c.result)
        << "mode " << c.mode << " s " << c.s << " d " << c.d;
  }
  // Edge rows and columns that hold for every byte.
  for (int x = 0; x < 256; x++) {
    EXPECT_EQ(blend_result(t, 3, 255, x), x);
    EXPECT_EQ(blend_result(t, 10, x, 128), x);
    EXPECT_EQ(blend_result(t, 14, 128, x), x);
    EXPECT_EQ(blend_result(t, 16, 0, x), 0);
    EXPECT_EQ(blend_result(t, 16, 255, x), 255);
    EXPECT_EQ(blend_result(t, 4, x, 0), x == 0 ? 0 : 255);
  }
}

TEST(BlendModes, EveryTableEntryMatchesItsFormula) {
  const BlendTables& t = test_blender().tables;
  for (int mode = 0; mode < kBlendModeCount; mode++) {
    int mismatches = 0;
    for (int s = 0; s < 256; s++) {
      for (int d = 0; d < 256; d++) {
        const int got = blend_result(t, mode, s, d);
        const int want = expected_mode(mode, s, d);
        // The counter moves only on a mismatch, so the first one is printed in detail and the rest
        // are merely counted.
        if (got != want && mismatches++ == 0) {
          ADD_FAILURE() << "mode " << mode << " s " << s << " d " << d << ": " << got
                        << " != " << want;
        }
        // From this mode on the result must also equal the engine's own formula, which tells a
        // wrongly filled table from a wrong formula.
        if (mode >= kFirstTableMode) {
          ASSERT_EQ(got, blend_formula(t, mode, s, d));
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << "mode " << mode;
  }
}

}  // namespace
}  // namespace mv::compositor
