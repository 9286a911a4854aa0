// The per-kind update rules of the reference rows, on one- and two-pixel rows whose results are
// worked out by hand.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "compositor/row_routines.h"
#include "test_blender.h"

namespace mv::compositor {
namespace {

using Pixel = std::array<uint8_t, 4>;

// One pixel sent through one reference routine. F in the descriptions is the mode's result for a
// source and destination byte, v0 and v1 are the opacity variants, and d is the destination byte.
struct KindCase {
  const char* what;
  SourceKind kind;
  int mode;
  int opacity;
  int weight;  // of every mask byte
  Pixel src;
  Pixel dst;
  Pixel result;
};

TEST(ReferenceRows, KindRules) {
  // A partial update is d + floor((F - d) * weight / 256). At opacity 128 the plain row takes 10
  // toward 255 by floor(122.5) to 132, and 255 toward 0 by floor(-127.5) to 127. Weight 2 takes 9
  // toward 0 by floor(-18 / 256), a full step down to 8.
  const KindCase cases[] = {
      {"plain v1 replaces all four bytes", SourceKind::plain, 0, 256, 256, {1, 2, 3, 4},
       {9, 9, 9, 9}, {1, 2, 3, 4}},
      {"plain v1 applies F to alpha too", SourceKind::plain, 1, 256, 256, {200, 0, 10, 200},
       {100, 5, 10, 100}, {255, 5, 20, 255}},
      {"plain v0 floors toward minus infinity", SourceKind::plain, 0, 128, 256, {255, 0, 11, 0},
       {10, 255, 10, 1}, {132, 127, 10, 0}},
      {"plain v0 opacity 0 keeps d", SourceKind::plain, 0, 0, 256, {255, 0, 11, 0},
       {10, 255, 10, 1}, {10, 255, 10, 1}},
      {"alpha 0 still moves by floor((F - d) / 256)", SourceKind::alpha, 0, 256, 256,
       {0, 255, 10, 0}, {100, 100, 10, 50}, {99, 100, 10, 50}},
      {"alpha 255 gives F, destination alpha stays", SourceKind::alpha, 3, 256, 256,
       {128, 255, 0, 255}, {255, 77, 77, 9}, {128, 77, 0, 9}},
      {"alpha v0 weight floor(opacity (alpha + 1) / 256)", SourceKind::alpha, 0, 128, 256,
       {255, 0, 255, 255}, {0, 255, 1, 0}, {127, 127, 128, 0}},
      {"mask weight 0 keeps the pixel", SourceKind::mask, 0, 256, 0, {255, 255, 255, 255},
       {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"mask weight 1 keeps the pixel", SourceKind::mask, 0, 256, 1, {0, 0, 0, 0}, {9, 9, 9, 9},
       {9, 9, 9, 9}},
      {"mask weight 2 moves it", SourceKind::mask, 0, 256, 2, {0, 0, 255, 0}, {9, 9, 9, 9},
       {8, 8, 10, 9}},
      {"mask weight 256 gives F", SourceKind::mask, 6, 256, 256, {0, 200, 255, 0}, {9, 9, 9, 9},
       {9, 200, 255, 9}},
      {"mask and alpha, mode 0 weights by alpha: alpha 0 keeps d", SourceKind::alpha_mask, 0, 256,
       256, {0, 0, 0, 0}, {9, 9, 9, 9}, {9, 9, 9, 9}},
      {"mask and alpha, mode 0 at full weight stops one short", SourceKind::alpha_mask, 0, 256,
       256, {255, 255, 255, 255}, {0, 0, 0, 7}, {254, 254, 254, 7}},
      {"mask and alpha, other modes weight by alpha + 1", SourceKind::alpha_mask, 6, 256, 256,
       {255, 0, 0, 0}, {0, 9, 9, 7}, {0, 9, 9, 7}},
      {"mask and alpha, other modes at full weight give F", SourceKind::alpha_mask, 6, 256, 256,
       {255, 0, 0, 255}, {0, 9, 9, 7}, {255, 9, 9, 7}},
      {"mask and alpha skips weight 1", SourceKind::alpha_mask, 1, 256, 1, {255, 255, 255, 255},
       {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const KindCase& c : cases) {
    std::array<uint16_t, 256> weights;
    // With every entry equal, the mask byte used below has no influence on the result; only the
    // weight does.
    weights.fill(static_cast<uint16_t>(c.weight));
    const RowContext ctx{&test_blender().tables, weights.data(), c.opacity};
    const Pixel mask = {0x5A, 0, 0, 0};
    Pixel dst = c.dst;
    // The variant is derived from the same opacity that the context carries; the two must agree.
    // Four bytes make exactly one pixel.
    reference_row(c.kind, c.mode, opacity_variant(c.opacity))(ctx, dst.data(), c.src.data(),
                                                             mask.data(), 4);
    EXPECT_EQ(dst, c.result) << c.what;
  }
}

TEST(ReferenceRows, PixelKindsLeaveATrailingPartialPixel) {
  std::array<uint16_t, 256> weights;
  weights.fill(256);
  const RowContext ctx{&test_blender().tables, weights.data(), 256};
  for (SourceKind kind : {SourceKind::alpha, SourceKind::mask, SourceKind::alpha_mask}) {
    // Seven bytes are one pixel and three spare bytes. With mode 1 and full weight the colours
    // become 255, so a routine that went on into the tail would show there. The fourth byte stays
    // 0 because these kinds keep the destination alpha.
    std::vector<uint8_t> src(7, 255), dst(7, 0), mask(7, 0);
    reference_row(kind, 1, 1)(ctx, dst.data(), src.data(), mask.data(), 7);
    EXPECT_EQ(dst, (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0})) << static_cast<int>(kind);
  }
}

TEST(ReferenceRows, UnknownModeOrVariantHasNoRoutine) {
  // Mode 19 is one past the last and variants are 0 or 1. The lookup answers with a null pointer,
  // so a caller with unchecked values must test it before calling.
  EXPECT_EQ(reference_row(SourceKind::plain, 19, 1), nullptr);
  EXPECT_EQ(reference_row(SourceKind::plain, -1, 1), nullptr);
  EXPECT_EQ(reference_row(SourceKind::alpha, 0, 2), nullptr);
  // The highest mode with the lower variant is still valid, which pins the upper bound from the
  // inside.
  EXPECT_NE(reference_row(SourceKind::alpha_mask, 18, 0), nullptr);
}

}  // namespace
}  // namespace mv::compositor
