// GRAPHIC_EFFECT's rules on display objects: value, size and region checks, destinations, where
// results go, alpha_channel, pasting, swaps, allocation failures and the worker pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/engine.h"
#include "graphics/compositor_start.h"
#include "graphics/display_commands.h"
#include "graphics/display_fixture.h"
#include "graphics/effect_filters.h"
#include "graphics/graphic_effect.h"
#include "graphics/graphics_state.h"
#include "graphics/picture.h"
#include "graphics/text_draw.h"
#include "platform/fonts/font_system.h"

namespace mv {
namespace {

using test::Bgra;
using test::pixel_of;

// Registers each expected code with the text "E" and its number, so reported() can tell from the
// message which check refused a request.
struct Scene : test::DisplayScene {
  Scene() : DisplayScene(64, 48) {
    for (int32_t code : {kErrEffectValue, kErrSwapRegion, kErrRotateRegion, kErrMosaicRegion,
                         kErrScatterRegion, kErrDestinationLayer, kErrCopyNeedsDestination,
                         kErrSwapNeedsDestination, kErrPasteNeedsDestination,
                         kErrPictureTooLarge}) {
      engine.errors.table.push_back({code, "E" + std::to_string(code)});
    }
  }
  // The name must exist. A failed expectation does not stop the function, and the result is
  // dereferenced all the same.
  DisplayObject& obj(const char* name) {
    Node* node = find(name);
    EXPECT_NE(node, nullptr) << name;
    return *display_object(node);
  }
  // Returns null when the lookup finds nothing, which the tests use to prove that no destination
  // was made. Names here have no "W0/" prefix, unlike those given to sprite().
  Node* find(const char* name) {
    Node* node = nullptr;
    std::string path;
    find_display_node(engine, name, node, path);
    return node;
  }
  // A sprite whose pixels count up, so that every pixel is told apart.
  DisplayObject& ramp(const char* name, int32_t w, int32_t h, bool alpha_channel = false) {
    // The loop writes blue, green and red and leaves alpha at 255. Pixel 1 is 1, 7, 254, 255. All
    // three channels repeat after 256 pixels, so pixels are unique in small pictures but not in
    // large ones.
    sprite(std::string("W0/") + name, w, h, {0, 0, 0, 255}, 1, 0, 0, alpha_channel);
    DisplayObject& o = obj(name);
    for (int32_t i = 0; i < w * h; i++) {
      o.pixels[static_cast<size_t>(i) * 4] = static_cast<uint8_t>(i);
      o.pixels[static_cast<size_t>(i) * 4 + 1] = static_cast<uint8_t>(i * 7);
      o.pixels[static_cast<size_t>(i) * 4 + 2] = static_cast<uint8_t>(255 - i);
    }
    return o;
  }
  bool reported(int32_t code) const {
    return engine.errors.message.rfind("E" + std::to_string(code), 0) == 0;
  }
};

// With nothing else set, a request has no destination, value, region or size, and an effect that
// accepts this works on the source itself.
EffectRequest request(int selector, const char* source = "a") {
  EffectRequest q;
  q.source = source;
  q.selector = selector;
  return q;
}
// Both corners belong to the region: (1, 1) to (3, 2) is 3 x 2 pixels. Tests that give just a
// position set region_given themselves.
EffectRequest with_region(EffectRequest q, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  q.region_given = {true, true, true, true};
  q.region = {x0, y0, x1, y1};
  return q;
}
EffectRequest with_value(EffectRequest q, int64_t v) {
  q.has_value = true;
  q.value = v;
  return q;
}
EffectRequest with_dest(EffectRequest q, const char* dest) {
  q.has_dest = true;
  q.dest = dest;
  return q;
}
// Sets width and height together. The refusal of a resize without a size relies on both being
// absent by default.
EffectRequest with_size(EffectRequest q, int64_t w, int64_t h) {
  q.has_width = q.has_height = true;
  q.width = w;
  q.height = h;
  return q;
}

TEST(GraphicEffect, RefusedRequestsReportTheirCodeAndChangeNothing) {
  // Each request breaks one rule and is otherwise complete, so the code tells which check fired.
  // The swap with a region names a destination for that reason.
  const struct {
    const char* name;
    EffectRequest q;
    int32_t code;
  } cases[] = {
      {"saturation above 256", with_value(request(22), 257), kErrEffectValue},
      {"trim above 15", with_value(request(30), 16), kErrEffectValue},
      {"flip above 1", with_value(request(35), 2), kErrEffectValue},
      {"resize to width 0", with_size(request(16), 0, 4), kErrEffectValue},
      {"resize to height 8193", with_size(request(17), 4, 8193), kErrEffectValue},
      {"resize without a size", request(18), kErrEffectValue},
      {"rotate with a region", with_region(with_value(request(21), 90), 0, 0, 1, 1), kErrRotateRegion},
      {"mosaic with a region", with_region(request(36), 0, 0, 1, 1), kErrMosaicRegion},
      {"scatter with a region", with_region(request(38), 0, 0, 1, 1), kErrScatterRegion},
      {"swap with a region", with_dest(with_region(request(46), 0, 0, 1, 1), "b"), kErrSwapRegion},
      {"paste without a destination", request(25), kErrPasteNeedsDestination},
      {"cross-fade without a second destination", with_dest(request(27), "b"), kErrPasteNeedsDestination},
      {"copy without a destination", request(45), kErrCopyNeedsDestination},
      {"swap without a destination", request(47), kErrSwapNeedsDestination},
      {"a layer as destination", with_dest(request(45), "ui/"), kErrDestinationLayer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case keeps an earlier report from passing as this one's.
    Scene s;
    DisplayObject& a = s.ramp("a", 4, 3);
    const auto before = a.pixels;
    EXPECT_EQ(run_graphic_effect(s.engine, c.q), -1);
    EXPECT_TRUE(s.reported(c.code)) << s.engine.errors.message;
    EXPECT_EQ(a.pixels, before);
    EXPECT_EQ(s.find("b"), nullptr);  // no destination made before the checks passed
  }
}

TEST(GraphicEffect, QuietCasesDoNothing) {
  Scene s;
  DisplayObject& a = s.ramp("a", 4, 3);
  const auto before = a.pixels;
  EXPECT_EQ(run_graphic_effect(s.engine, request(37, "nobody")), 0);  // missing source
  EXPECT_EQ(run_graphic_effect(s.engine, request(0)), 0);             // no selector
  // A region whose right edge is left of its left edge.
  EXPECT_EQ(run_graphic_effect(s.engine, with_region(request(39), 3, 0, 1, 2)), 0);
  // Rotation kinds other than 11 and 12.
  EXPECT_EQ(run_graphic_effect(s.engine, with_value(request(21), 90)), 0);
  EXPECT_EQ(a.pixels, before);
  // Checked before the text request below, which fails, so the empty message covers the quiet
  // cases alone.
  EXPECT_TRUE(s.engine.errors.message.empty()) << s.engine.errors.message;
  // Text drawing without a text fails.
  EXPECT_EQ(run_graphic_effect(s.engine, request(43)), -1);
  EXPECT_EQ(a.pixels, before);
}

TEST(GraphicEffect, TextIsDrawnCharacterByCharacterWithTheThickness) {
  if (std::string(MORVEL_TEST_FONT_GOTHIC).empty()) {
    GTEST_SKIP() << "the IPA fonts are not installed (scripts/install-deps installs them)";
  }
  std::string error;
  // The scenes made by draw() hold a plain pointer to this font system, so it must outlive them.
  std::unique_ptr<platform::fonts::FontSystem> fonts =
      platform::fonts::make_font_system({MORVEL_TEST_FONT_GOTHIC}, error);
  ASSERT_NE(fonts, nullptr) << error;
  // The same two characters drawn by the effect, and by hand one after the other.
  auto draw = [&](bool by_effect) {
    // Both runs start from the same ramp, so any difference comes from the drawing.
    Scene s;
    s.engine.text->fonts = fonts.get();
    DisplayObject& a = s.ramp("a", 60, 30);
    if (by_effect) {
      EffectRequest text = with_value(with_region(request(43), 3, 2, 59, 29), 1);
      text.has_text = true;
      text.text = "A\x82\xA0";  // A, then あ
      EXPECT_EQ(run_graphic_effect(s.engine, text), 0) << s.engine.errors.message;
    } else {
      // This style has to match what the effect uses by itself, including the thickness of 1
      // passed above as the value. Changing either side alone breaks the comparison.
      GlyphStyle style{0xFFFFFF, -1, 24, 24, false, true, 0, 1};
      // The returned advance gives the pen position of the second character, at 3 + advance.
      const int32_t advance = draw_text_char(s.engine, "A", style, 3, 2, s.find("a"));
      EXPECT_GT(advance, 0);
      EXPECT_GT(draw_text_char(s.engine, "\x82\xA0", style, 3 + advance, 2, s.find("a")), 0);
    }
    return a.pixels;
  };
  const std::vector<uint8_t> drawn = draw(true);
  EXPECT_EQ(drawn, draw(false));
  Scene untouched;
  // Without this, the comparison above would also hold if neither way drew anything.
  EXPECT_NE(drawn, untouched.ramp("a", 60, 30).pixels);
}

TEST(GraphicEffect, RegionFiltersCropInPlaceOrReplaceTheDestination) {
  Scene s;
  DisplayObject& a = s.ramp("a", 6, 5, true);
  // Taken before any effect runs. At value 128 the brightness filter leaves colours as they are,
  // so this pixel should arrive unchanged at the destination's (0, 0).
  const Bgra corner = pixel_of(a, 1, 1);
  // Into a destination that does not exist yet: it is made, takes the region and the source's
  // alpha_channel, and the source stays.
  ASSERT_EQ(run_graphic_effect(s.engine, with_dest(with_region(with_value(request(32), 128), 1, 1, 3, 2), "b")), 0);
  DisplayObject& b = s.obj("b");
  EXPECT_EQ(s.find("b")->order_key, 1);
  EXPECT_EQ(b.width, 3);
  EXPECT_EQ(b.height, 2);
  EXPECT_EQ(b.alpha_channel, 1);
  EXPECT_EQ(pixel_of(b, 0, 0), corner);
  EXPECT_EQ(a.width, 6);
  // In place: a blur of a region crops the picture to it (regions beyond are clamped).
  ASSERT_EQ(run_graphic_effect(s.engine, with_region(request(37), 2, 1, 99, 3)), 0);
  // Columns 2 to 5 remain once the right edge of 99 is clamped to the 6-pixel picture, giving 4.
  // Rows 1 to 3 give 3.
  EXPECT_EQ(a.width, 4);
  EXPECT_EQ(a.height, 3);
  // An effect that changes a picture also has to mark the window dirty, or the change would not be
  // redrawn.
  EXPECT_NE(s.w0_object().dirty_count, 0);
}

TEST(GraphicEffect, FillsSetAlphaChannelByValueAndRegion) {
  // alpha_channel goes off when the fill makes the whole picture opaque, and on when the fill is
  // translucent. An opaque fill of one part turns it on too. The last case is a colour fill, which
  // leaves the source's flag alone.
  const struct {
    const char* name;
    EffectRequest q;
    uint8_t expected;
  } cases[] = {
      {"alpha 255 over the whole picture", with_value(request(41), 255), 0},
      {"alpha 255 over part of it", with_region(with_value(request(41), 255), 0, 0, 0, 0), 1},
      {"alpha 7", with_value(request(41), 7), 1},
      {"argb opaque whole", with_value(request(42), 0xFF102030), 0},
      {"argb translucent whole", with_value(request(42), 0x7F102030), 1},
      {"opaque fill keeps the source's flag", with_value(request(40), 0x102030), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    DisplayObject& a = s.ramp("a", 3, 3);
    a.alpha_channel = 0;
    ASSERT_EQ(run_graphic_effect(s.engine, c.q), 0) << s.engine.errors.message;
    EXPECT_EQ(a.alpha_channel, c.expected);
    EXPECT_EQ(a.width, 3);
  }
  Scene s;
  s.ramp("a", 3, 3);
  // 0x102030 has red in its high byte, so the stored blue, green, red bytes are 0x30, 0x20, 0x10,
  // with alpha 0xFF.
  EffectRequest q = with_dest(with_value(request(40), 0x102030), "b");
  q.selector_value = 2;  // above 1: the destination uses its alpha
  ASSERT_EQ(run_graphic_effect(s.engine, q), 0);
  EXPECT_EQ(s.obj("b").alpha_channel, 1);
  EXPECT_EQ(pixel_of(s.obj("b"), 2, 2), (Bgra{0x30, 0x20, 0x10, 0xFF}));
}

TEST(GraphicEffect, RotationKeepsAlphaChannelOnlyOnHalfTurns) {
  // 540 is a full turn plus 180, so it must count as a half turn. 90 degrees turns the flag on
  // just as 45 does, even on this square picture.
  for (auto [degrees, expected] : {std::pair{180, 0}, std::pair{540, 0}, std::pair{90, 1}, std::pair{45, 1}}) {
    Scene s;
    DisplayObject& a = s.ramp("a", 4, 4);
    // Saved first because the rotation replaces the source. A half turn moves (0, 0) of a 4 x 4
    // picture to (3, 3).
    const Bgra first = pixel_of(a, 0, 0);
    EffectRequest q = with_value(request(21), degrees);
    // Needed for any rotation: with the default value QuietCasesDoNothing expects no change.
    q.selector_value = 1;
    ASSERT_EQ(run_graphic_effect(s.engine, q), 0);
    EXPECT_EQ(a.alpha_channel, expected) << degrees;
    if (degrees % 180 == 0) {
      EXPECT_EQ(pixel_of(a, 3, 3), first);
    }
  }
}

TEST(GraphicEffect, ResizeIntoDestinationsReusesOnlyMatchingBuffers) {
  Scene s;
  s.ramp("a", 8, 8, true);
  // The three destinations start with alpha_channel off while the source has it on, so the flag
  // shows which rule was used. "same" already has the result's size, and "big" and "other" differ
  // only in effect_flag.
  s.sprite("W0/same", 4, 4, {1, 2, 3, 4}, 1);
  s.sprite("W0/big", 10, 10, {1, 2, 3, 4}, 1);
  s.sprite("W0/other", 10, 10, {1, 2, 3, 4}, 1);
  s.obj("big").effect_flag = 1;
  for (const char* name : {"same", "big", "other"}) {
    ASSERT_EQ(run_graphic_effect(s.engine, with_dest(with_size(request(16), 4, 4), name)), 0);
    const DisplayObject& d = s.obj(name);
    EXPECT_EQ(d.width, 4);
    // A 4 x 4 picture takes 84 bytes: five rows of 16, one more than its height, and 4 further
    // bytes.
    EXPECT_EQ(d.pixels.size(), 4u * 4 * 5 + 4);
    // A buffer kept keeps the destination's own alpha_channel; a new one takes the source's.
    EXPECT_EQ(d.alpha_channel, std::string(name) == "other" ? 1 : 0) << name;
    // Halving 8 x 8 with this filter takes every second pixel, so (1, 1) comes from (2, 2).
    EXPECT_EQ(pixel_of(d, 1, 1), pixel_of(s.obj("a"), 2, 2));
  }
}

TEST(GraphicEffect, AllocationFailureReportsAndLeavesThePicture) {
  for (int selector : {16, 17, 37, 31, 44}) {
    Scene s;
    DisplayObject& a = s.ramp("a", 4, 4);
    const auto before = a.pixels;
    // Set after the ramp is made, so that the first allocation of the effect is the one to fail.
    s.engine.graphics->pixel_allocations_left = 0;
    // 8192 is the largest side allowed, so the resizes pass the size check and reach the
    // allocation. Effects that take no size ignore it.
    EffectRequest q = with_size(request(selector), 8192, 8192);
    q.margins = {1, 1, 1, 1};
    // Selector 44 needs a destination and would otherwise be refused before allocating.
    if (selector == 44) q = with_dest(q, "b");
    EXPECT_EQ(run_graphic_effect(s.engine, q), -1) << selector;
    // メモリ不足のため[]ファイルを読み込めませんでした。 (built in, no file name)
    EXPECT_EQ(s.engine.errors.message.rfind("\x83\x81\x83\x82\x83\x8A\x95s\x91\xAB\x82\xCC\x82\xBD\x82\xDF[]", 0), 0u)
        << s.engine.errors.message;
    EXPECT_EQ(a.pixels, before);
    EXPECT_EQ(a.width, 4);
  }
}

TEST(GraphicEffect, PastingCompositesAndMasks) {
  Scene s;
  s.sprite("W0/a", 2, 2, {200, 100, 50, 255}, 1, 0, 0, true);
  s.sprite("W0/d", 4, 4, {10, 20, 30, 0}, 1);
  EffectRequest q = with_dest(request(25), "d");
  // For a paste, the left and top values give the position of the source in the destination, and
  // the right and bottom are not needed.
  q.region_given = {true, true, false, false};
  q.region = {3, -1, 0, 0};  // only the source's bottom-left pixel lands, at (3, 0)
  ASSERT_EQ(run_graphic_effect(s.engine, q), 0);
  DisplayObject& d = s.obj("d");
  EXPECT_EQ(pixel_of(d, 3, 0), (Bgra{200, 100, 50, 255}));
  EXPECT_EQ(pixel_of(d, 2, 0), (Bgra{10, 20, 30, 0}));
  EXPECT_EQ(pixel_of(d, 3, 1), (Bgra{10, 20, 30, 0}));
  // The destination started with alpha_channel off, so the paste turned it on.
  EXPECT_EQ(d.alpha_channel, 1);
  // An object alpha of 0 draws nothing.
  s.obj("a").alpha = 0;
  // At (0, 0) the source lies wholly inside the destination, so an unchanged picture is due to the
  // object alpha and not to clipping.
  q.region = {0, 0, 0, 0};
  const auto before = d.pixels;
  ASSERT_EQ(run_graphic_effect(s.engine, q), 0);
  EXPECT_EQ(d.pixels, before);
  // Masks: equal pixels become 0 (difference) or stay (equality).
  s.obj("a").alpha = 256;
  std::memcpy(&d.pixels[0], "\xC8\x64\x32\xFF", 4);  // (0, 0) equals the source
  // The difference mask copies source pixels where the two differ, so (1, 0) becomes the source's
  // colour. (2, 0) lies outside the 2 x 2 source and keeps its old value.
  EffectRequest diff = with_dest(request(28), "d");
  ASSERT_EQ(run_graphic_effect(s.engine, diff), 0);
  EXPECT_EQ(pixel_of(d, 0, 0), (Bgra{0, 0, 0, 0}));
  EXPECT_EQ(pixel_of(d, 1, 0), (Bgra{200, 100, 50, 255}));
  EXPECT_EQ(pixel_of(d, 2, 0), (Bgra{10, 20, 30, 0}));
  // Under the equality mask (0, 0), now zero, differs from the source and stays zero. (1, 0)
  // became equal in the step before and is kept, so this check depends on that step.
  EffectRequest same = with_dest(request(29), "d");
  ASSERT_EQ(run_graphic_effect(s.engine, same), 0);
  EXPECT_EQ(pixel_of(d, 0, 0), (Bgra{0, 0, 0, 0}));
  EXPECT_EQ(pixel_of(d, 1, 0), (Bgra{200, 100, 50, 255}));
  // Cross-fade at value 127: level 128 of 256 between the first destination and the source.
  s.sprite("W0/e", 4, 4, {0, 0, 0, 0}, 1);
  // At (0, 0) the first destination is zero, so blue is 200 * 128 / 256 = 100 and alpha is 255 *
  // 128 / 256 = 127, rounded down.
  EffectRequest fade = with_value(with_dest(request(27), "d"), 127);
  fade.has_dest2 = true;
  fade.dest2 = "e";
  ASSERT_EQ(run_graphic_effect(s.engine, fade), 0);
  EXPECT_EQ(pixel_of(s.obj("e"), 0, 0), (Bgra{100, 50, 25, 127}));  // from 0: half the source
  EXPECT_EQ(pixel_of(s.obj("e"), 1, 1), (Bgra{200, 100, 50, 255}));  // both the same
  EXPECT_EQ(pixel_of(s.obj("e"), 3, 3), (Bgra{0, 0, 0, 0}));        // outside the overlap
}

TEST(GraphicEffect, PastingOntoItselfReadsTheOldPicture) {
  Scene s;
  DisplayObject& a = s.ramp("a", 3, 1, true);
  const Bgra first = pixel_of(a, 0, 0);
  // Source and destination are the same object, shifted by one pixel, so each compared pixel is
  // also one that may be overwritten. Comparisons have to use the picture as it was.
  EffectRequest q = with_dest(request(29), "a");
  q.region_given = {true, false, false, false};
  q.region = {1, 0, 0, 0};
  ASSERT_EQ(run_graphic_effect(s.engine, q), 0);
  // Lies left of the pasted area, so it stays.
  EXPECT_EQ(pixel_of(a, 0, 0), first);
  EXPECT_EQ(pixel_of(a, 1, 0), (Bgra{0, 0, 0, 0}));  // differed from the old (0, 0)
}

TEST(GraphicEffect, CopyTrimPadAndSwap) {
  Scene s;
  DisplayObject& a = s.ramp("a", 6, 4, true);
  // Settings other than the defaults, so that a copy that carries them over can be told from one
  // that does not.
  a.x = 5;
  a.alpha = 100;
  a.blend_mode = 3;
  a.rule_name = "wipe";
  // Selector 44 copies the region and the display settings with it. Selector 45 below copies the
  // pixels but leaves the new object's alpha at 256.
  ASSERT_EQ(run_graphic_effect(s.engine, with_dest(with_region(request(44), 1, 1, 2, 2), "b")), 0);
  const DisplayObject& b = s.obj("b");
  EXPECT_EQ(b.width, 2);
  EXPECT_EQ(pixel_of(b, 0, 0), pixel_of(a, 1, 1));
  EXPECT_EQ(b.x, 5);
  EXPECT_EQ(b.alpha, 100);
  EXPECT_EQ(b.blend_mode, 3);
  EXPECT_EQ(b.rule_name, "wipe");
  EXPECT_EQ(b.alpha_channel, 1);
  ASSERT_EQ(run_graphic_effect(s.engine, with_dest(request(45), "c")), 0);
  EXPECT_EQ(s.obj("c").alpha, 256);
  EXPECT_EQ(s.obj("c").pixels, a.pixels);

  // Trim: a 3-pixel transparent border goes on all four sides with 15, nothing with 0.
  s.sprite("W0/t", 8, 9, {0, 0, 0, 0}, 1);
  DisplayObject& t = s.obj("t");
  // Marks a block 2 wide and 3 high with alpha 9 inside the 8 x 9 picture, leaving 3 empty columns
  // or rows on each side. Trimming looks at alpha, since the colours are 0 everywhere.
  for (int y = 3; y < 6; y++) {
    for (int x = 3; x < 5; x++) t.pixels[static_cast<size_t>(y * 8 + x) * 4 + 3] = 9;
  }
  // Value 0 goes first because the trim with 15 changes the picture.
  ASSERT_EQ(run_graphic_effect(s.engine, with_value(request(30, "t"), 0)), 0);
  EXPECT_EQ(t.width, 8);
  ASSERT_EQ(run_graphic_effect(s.engine, with_value(request(30, "t"), 15)), 0);
  EXPECT_EQ(t.width, 2);
  EXPECT_EQ(t.height, 3);

  // Pad: margins, the grey frame, the source's flag.
  EffectRequest pad = with_dest(request(31, "t"), "p");
  // The margins are left, right, top, bottom. The 2 x 3 picture becomes 2 + 1 + 2 = 5 wide and 3 +
  // 3 + 0 = 6 high, and its first pixel moves to (1, 3).
  pad.margins = {1, 2, 3, 0};
  ASSERT_EQ(run_graphic_effect(s.engine, pad), 0);
  EXPECT_EQ(s.obj("p").width, 5);
  EXPECT_EQ(s.obj("p").height, 6);
  EXPECT_EQ(pixel_of(s.obj("p"), 0, 0), (Bgra{0x80, 0x80, 0x80, 0}));
  EXPECT_EQ(pixel_of(s.obj("p"), 1, 3)[3], 9);
  // The width would be 2 - 10 = -8. This counts as success, not as a refusal.
  pad.margins = {-10, 0, 0, 0};  // nothing left: nothing changes
  ASSERT_EQ(run_graphic_effect(s.engine, pad), 0);
  EXPECT_EQ(s.obj("p").width, 5);
  // Results wider or taller than 8192 are refused as too large a picture, and the old one stays.
  const struct {
    std::array<int64_t, 4> margins;
    bool refused;
  } sizes[] = {
      {{8190, 0, 0, 0}, false},                   // 8192 wide
      {{9006, 0, 0, 0}, true},                    // 9008 x 3
      {{0, 0, 100003, 0}, true},                  // 2 x 100006
      {{0, (int64_t{1} << 31) - 3, 0, 0}, true},  // a width past 32 bits
      {{0, 0, 0, int64_t{1} << 31}, true},
  };
  for (const auto& c : sizes) {
    // Cleared so that a report from the previous case is not counted again.
    s.engine.errors.message.clear();
    pad.margins = c.margins;
    EXPECT_EQ(run_graphic_effect(s.engine, pad), c.refused ? -1 : 0) << c.margins[0];
    EXPECT_EQ(s.reported(kErrPictureTooLarge), c.refused) << s.engine.errors.message;
    if (c.refused) {
      EXPECT_EQ(s.obj("p").width, 8192);
    }
  }

  // Swap: names, keys and positions change places; 47 also visibility and blending.
  Node* na = s.find("a");
  Node* nb = s.find("b");
  // Gives the two nodes different keys, positions and visibility. The copy had given "b" the same
  // x as "a", which would have hidden a missing exchange.
  set_order_key(nb, 7);
  display_object(nb)->x = 40;
  display_object(nb)->visible = 0;
  ASSERT_EQ(run_graphic_effect(s.engine, with_dest(request(46), "b")), 0);
  EXPECT_EQ(na->name, "b");
  EXPECT_EQ(nb->name, "a");
  EXPECT_EQ(na->order_key, 7);
  EXPECT_EQ(nb->order_key, 1);
  EXPECT_EQ(display_object(na)->x, 40);
  // Selector 46 leaves visibility with its node, so na stays visible although it now has the name
  // and position of "b".
  EXPECT_EQ(display_object(na)->visible, 1);
  EXPECT_EQ(s.find("a"), nb);
  // The names are already exchanged, so this swaps nb, now "a", with na, now "b". Visibility moves
  // this time: nb becomes visible and na hidden.
  ASSERT_EQ(run_graphic_effect(s.engine, with_dest(request(47), "b")), 0);
  EXPECT_EQ(display_object(nb)->visible, 1);
  EXPECT_EQ(display_object(na)->visible, 0);
}

TEST(GraphicEffect, ALayerSourceIsRecomposedFirst) {
  Scene s;
  s.layer("W0/ui", 4, 4, 1);
  // No compose call follows, so the copy can show the dot only if the effect composes the layer
  // itself.
  s.sprite("W0/ui/dot", 2, 2, {9, 8, 7, 255}, 1, 1, 1);
  ASSERT_EQ(run_graphic_effect(s.engine, with_dest(request(45, "ui/"), "copy")), 0);
  EXPECT_EQ(pixel_of(s.obj("copy"), 1, 1), (Bgra{9, 8, 7, 255}));
  // The part of the layer with no sprite is copied as transparent, not as the black a window would
  // show.
  EXPECT_EQ(pixel_of(s.obj("copy"), 0, 0), (Bgra{0, 0, 0, 0}));
}

// The pooled filters give the same bytes whatever the number of workers.
TEST(GraphicEffect, PooledResizingIsTheSameForAnyWorkerCount) {
  std::vector<std::vector<uint8_t>> results;
  for (int workers : {1, 2, 3}) {
    Scene s;
    ASSERT_TRUE(start_compositor(s.engine, workers));
    DisplayObject& a = s.ramp("a", 37, 23);
    // The same seed in each round gives the same source, so the number of workers is all that
    // differs.
    std::mt19937 g(5);
    for (auto& b : a.pixels) b = static_cast<uint8_t>(g());
    std::vector<uint8_t> all;
    // Covers an enlargement, a reduction and the averaging filter, some with starts outside the
    // source. The last result is one row high, which leaves nothing to divide by rows.
    for (auto [selector, value, x0, y0, w, h] :
         {std::tuple{16, 0, -3, -2, 51, 29}, std::tuple{16, 0, 0, 0, 11, 7},
          std::tuple{19, 4, -1, 0, 18, 11}, std::tuple{19, 4, 3, 2, 9, 1}}) {
      EffectRequest q = with_dest(with_size(request(selector), w, h), "b");
      q.selector_value = value;
      q.region_given = {true, true, false, false};
      q.region = {x0, y0, 0, 0};
      ASSERT_EQ(run_graphic_effect(s.engine, q), 0) << s.engine.errors.message;
      const auto& px = s.obj("b").pixels;
      all.insert(all.end(), px.begin(), px.end());
    }
    results.push_back(all);
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
}

// Pictures large enough for the engine's pool to cut each effect into bands: every effect that
// runs on the workers leaves the same bytes in its destination on 1, 2 and 4 of them.
TEST(GraphicEffect, EveryPooledEffectIsTheSameForAnyWorkerCount) {
  // Builds a resize into "b". selector_value picks the variant of the filter.
  auto resize = [](int selector, int64_t value, int64_t w, int64_t h) {
    EffectRequest q = with_dest(with_size(request(selector), w, h), "b");
    q.selector_value = value;
    return q;
  };
  EffectRequest rotate = with_dest(with_value(request(21), 33), "b");
  rotate.selector_value = 1;
  EffectRequest paste = with_dest(request(25), "c");
  paste.region_given = {true, true, false, false};
  // The paste starts left of the destination, so clipping is also exercised across the bands.
  paste.region = {-7, 5, 0, 0};
  const struct {
    const char* name;
    EffectRequest q;
    // Names the object to read back: the paste writes into "c", the others into "b". Since "b" is
    // reused from case to case, they must run in the same order for each worker count.
    const char* result;
  } cases[] = {
      {"bilinear", resize(17, 1, 400, 300), "b"},
      {"bicubic", resize(18, 1, 330, 250), "b"},
      {"supersampled", resize(19, 1, 200, 170), "b"},
      {"4 x 4 reduction", resize(19, 2, 150, 110), "b"},
      {"rotation", rotate, "b"},
      {"saturation", with_dest(with_value(request(22), 200), "b"), "b"},
      {"brightness", with_dest(with_region(with_value(request(32), 90), 5, 3, 300, 230), "b"), "b"},
      {"threshold", with_dest(with_value(request(33), 120), "b"), "b"},
      {"blur", with_dest(with_region(with_value(request(37), 5), 2, 1, 310, 235), "b"), "b"},
      {"paste", paste, "c"},
  };
  std::vector<std::vector<uint8_t>> results;
  for (int workers : {1, 2, 4}) {
    Scene s;
    ASSERT_TRUE(start_compositor(s.engine, workers));
    DisplayObject& a = s.ramp("a", 320, 240, true);
    std::mt19937 g(6);
    for (auto& b : a.pixels) b = static_cast<uint8_t>(g());
    // A partial object alpha makes the paste blend the pixels instead of copying them.
    a.alpha = 200;
    s.ramp("c", 300, 260);
    std::vector<uint8_t> all;
    for (const auto& k : cases) {
      // The source "a" is never a destination here, so each effect starts from the same random
      // picture.
      ASSERT_EQ(run_graphic_effect(s.engine, k.q), 0) << k.name << ": " << s.engine.errors.message;
      const auto& px = s.obj(k.result).pixels;
      all.insert(all.end(), px.begin(), px.end());
    }
    results.push_back(all);
  }
  // The run with one worker is the reference for the other two.
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
}

TEST(GraphicEffect, HalvingAveragesTwoByTwoBlocks) {
  Scene s;
  s.sprite("W0/a", 4, 2, {0, 0, 0, 0}, 1);
  DisplayObject& a = s.obj("a");
  // Each group of four bytes is one pixel, and each line of the initializer is one row of the 4 x
  // 2 picture.
  const uint8_t rows[] = {0, 0, 0, 0, 4, 8, 12, 16, 100, 100, 100, 100, 1, 1, 1, 1,
                          8, 8, 8, 8, 4, 0, 0, 0, 100, 100, 100, 100, 2, 2, 2, 2};
  std::memcpy(a.pixels.data(), rows, sizeof rows);
  // Filter 40 is no filter: a transparent picture of the new size.
  ASSERT_EQ(run_graphic_effect(s.engine, with_dest(with_size(request(19), 3, 1), "none")), 0);
  EXPECT_EQ(s.obj("none").width, 3);
  EXPECT_EQ(pixel_of(s.obj("none"), 0, 0), (Bgra{0, 0, 0, 0}));
  // Halving 4 x 2 fills just 2 x 1, so a width of 3 leaves a last column with no source block.
  EffectRequest q = with_dest(with_size(request(19), 3, 1), "b");
  q.selector_value = 4;
  ASSERT_EQ(run_graphic_effect(s.engine, q), 0);
  const DisplayObject& b = s.obj("b");
  EXPECT_EQ(pixel_of(b, 0, 0), (Bgra{4, 4, 5, 6}));     // (0+4+8+4)/4, (0+8+8+0)/4, ...
  // The sum is 203, and 203 / 4 = 50.75 is rounded down to 50.
  EXPECT_EQ(pixel_of(b, 1, 0), (Bgra{50, 50, 50, 50}));  // (100+1+100+2)/4
  EXPECT_EQ(pixel_of(b, 2, 0), (Bgra{0, 0, 0, 0}));      // its block lies outside
}

}  // namespace
}  // namespace mv
