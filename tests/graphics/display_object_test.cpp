// Display objects: dirty rectangles, the composition walk and the lifetime of shared records.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/compose.h"
#include "graphics/display_fixture.h"
#include "graphics/layer_jobs.h"
#include "graphics/present.h"
#include "core/errors.h"
#include "core/engine.h"
#include "graphics/graphics_state.h"

namespace mv {
namespace {

using test::Bgra;
using test::DisplayScene;
using test::pixel_of;

// Both corners lie inside the rectangle: a 10 x 10 sprite at (10, 10) marks {10, 10, 19, 19}.
struct Rect {
  int64_t x0, y0, x1, y1;
  bool operator==(const Rect&) const = default;
};

Rect slot(const DisplayObject& o, int s) {
  return {o.dirty_rects.x0[s], o.dirty_rects.y0[s], o.dirty_rects.x1[s], o.dirty_rects.y1[s]};
}

// Adds the flags up instead of testing them, so the count is right only while a used slot holds
// exactly 1.
int valid_slots(const DisplayObject& o) {
  int n = 0;
  for (uint8_t v : o.dirty_valid) {
    n += v;
  }
  return n;
}

// A scene whose dirty state is clean, so a test sees only what it marks.
struct CleanScene : DisplayScene {
  CleanScene() : DisplayScene(64, 48) { frame(); }
};

TEST(DirtyRects, SeventeenthRectangleWidensSlotZero) {
  CleanScene s;
  for (int i = 0; i < 17; i++) {
    // The 2 x 2 sprites sit on an 8-pixel grid, so none overlaps or touches another and each takes
    // a slot of its own. With i = 15, at (56, 8), the 16 slots are full; i = 16 lands at (0, 16)
    // and has to widen slot 0 from {0, 0, 1, 1} to {0, 0, 1, 17}.
    s.sprite("W0/s" + std::to_string(i), 2, 2, {1, 1, 1, 255}, 1, (i % 8) * 8, (i / 8) * 8);
  }
  const DisplayObject& w0 = s.w0_object();
  EXPECT_EQ(w0.dirty_count, 16);
  EXPECT_EQ(valid_slots(w0), 16);
  EXPECT_EQ(slot(w0, 0), (Rect{0, 0, 1, 17}));  // the first rectangle and the 17th (0, 16)
  EXPECT_EQ(slot(w0, 15), (Rect{56, 8, 57, 9}));
}

// Touching is not symmetric. A new rectangle that ends one pixel before the slot begins (columns 0
// to 9 against 10 to 19) joins it, while one that begins one pixel after its end (column 20
// against 19) opens a second slot and leaves slot 0 as it was.
TEST(DirtyRects, JoiningRules) {
  // First rectangle (10, 10)-(19, 19), then the second.
  const struct {
    const char* name;
    int64_t x, y;
    int slots;
    Rect slot0;
  } cases[] = {
      {"overlapping widens", 15, 15, 1, {10, 10, 24, 24}},
      {"touching on the left widens", 0, 10, 1, {0, 10, 19, 19}},
      {"touching on the top widens", 10, 0, 1, {10, 0, 19, 19}},
      {"touching on the right is a new slot", 20, 10, 2, {10, 10, 19, 19}},
      {"touching below is a new slot", 10, 20, 2, {10, 10, 19, 19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CleanScene s;
    s.sprite("W0/a", 10, 10, {1, 1, 1, 255}, 1, 10, 10);
    s.sprite("W0/b", 10, 10, {1, 1, 1, 255}, 1, c.x, c.y);
    EXPECT_EQ(valid_slots(s.w0_object()), c.slots);
    EXPECT_EQ(slot(s.w0_object(), 0), c.slot0);
  }
}

TEST(DirtyRects, RectangleOutsideParentStillMarksGrandparent) {
  CleanScene s;
  Node* inner = s.layer("W0/inner", 8, 8, 1, 5, 6);
  // Uses up the marks made by adding the layer, so the checks below see only what the sprite
  // marks.
  s.frame();
  // Columns 100 to 103 lie wholly outside the 8-pixel-wide layer, so there is nothing to mark in
  // the layer itself.
  Node* far = s.sprite("W0/inner/far", 4, 4, {1, 1, 1, 255}, 1, 100, 0);
  (void)far;
  EXPECT_EQ(display_object(inner)->dirty_count, 0);
  EXPECT_EQ(display_object(inner)->dirty, 0);
  EXPECT_EQ(s.w0_object().dirty_count, 1);
  // The layer's whole area in window coordinates: it starts at (5, 6) and is 8 x 8, so it ends at
  // (12, 13).
  EXPECT_EQ(slot(s.w0_object(), 0), (Rect{5, 6, 12, 13}));
}

TEST(DirtyRects, WholeLayerStaysDirtyWhateverItsPosition) {
  CleanScene s;
  Node* inner = s.layer("W0/inner", 20, 10, 1, -15, -5);
  s.frame();
  // The rectangle is in the layer's own coordinates. Three quarters of its width hangs off the
  // window's left edge, yet all 20 x 10 pixels are marked, not just the part that shows.
  mark_self_dirty(inner);
  EXPECT_EQ(slot(*display_object(inner), 0), (Rect{0, 0, 19, 9}));

  // A small change after invalidate_all does not shrink the whole-buffer rectangle.
  s.frame();
  invalidate_all(s.w0_object());
  s.sprite("W0/dot", 1, 1, {1, 1, 1, 255}, 1, 3, 3);
  EXPECT_EQ(slot(s.w0_object(), 0), (Rect{0, 0, 63, 47}));
}

TEST(Compose, UncoveredRectangleIsClearedFirst) {
  CleanScene s;
  test::fill(s.w0_object(), {9, 9, 9, 9});  // stale pixels
  s.sprite("W0/half", 32, 48, {50, 60, 70, 255}, 1);
  // The sprite alone would mark only columns 0 to 31. Marking everything makes the frame redraw
  // the right half too, where the stale 9s would otherwise stay.
  invalidate_all(s.w0_object());
  ASSERT_EQ(s.frame(), 0);
  EXPECT_EQ(s.shown(10, 10), (Bgra{50, 60, 70, 255}));
  EXPECT_EQ(s.shown(40, 10), (Bgra{0, 0, 0, 0}));
}

TEST(Compose, CoveringChildHidesTheChildrenBelow) {
  const struct {
    const char* name;
    int16_t top_alpha;
    int64_t bytes;  // blended in the one dirty rectangle
  } cases[] = {
      {"opaque on top: only it is drawn", 256, 64 * 48 * 4},
      {"not opaque: both are drawn", 255, 2 * 64 * 48 * 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CleanScene s;
    s.sprite("W0/below", 64, 48, {200, 0, 0, 255}, 1);
    Node* top = s.sprite("W0/top", 64, 48, {0, 200, 0, 255}, 2);
    // Full opacity is 256, so 255 already lets the child below count as visible. Each child drawn
    // costs 64 * 48 * 4 = 12288 bytes, so the byte count shows whether one or both were blended.
    display_object(top)->alpha = c.top_alpha;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.engine.graphics->composed_bytes, c.bytes);
  }
}

TEST(Compose, NestedLayerIsOpaqueInItsParent) {
  CleanScene s;
  s.sprite("W0/bg", 64, 48, {0, 0, 255, 255}, 1);
  s.layer("W0/panel", 20, 20, 2, 10, 10);
  // The position is relative to the panel: (2, 2) inside a panel at (10, 10) puts the icon at (12,
  // 12) to (15, 15) of the window, which is why (13, 13) is read below.
  s.sprite("W0/panel/icon", 4, 4, {255, 0, 0, 255}, 1, 2, 2);
  ASSERT_EQ(s.frame(), 0);
  EXPECT_EQ(s.shown(5, 5), (Bgra{0, 0, 255, 255}));    // background
  EXPECT_EQ(s.shown(13, 13), (Bgra{255, 0, 0, 255}));  // the icon inside the layer
  Bgra uncovered = s.shown(25, 25);                    // the layer's empty part
  // The alpha read back is replaced by 255 before comparing, so only the colour is tested: black,
  // not the red background, shows that the empty part of the layer still covers what is below.
  EXPECT_EQ((Bgra{uncovered[0], uncovered[1], uncovered[2], 255}), (Bgra{0, 0, 0, 255}));
}

TEST(Compose, BlendedPixelsFollowTheRowRules) {
  CleanScene s;
  const Bgra d{100, 150, 200, 255};
  s.sprite("W0/bg", 64, 48, d, 1);
  // Own alpha 128: colour bytes move by (alpha + 1) / 256; the destination alpha stays.
  s.sprite("W0/glass", 8, 8, {20, 250, 0, 128}, 2, 0, 0, true);
  // Opacity 100 on a plain picture: every byte moves by 100 / 256.
  Node* faded = s.sprite("W0/faded", 8, 8, {0, 0, 0, 0}, 3, 16, 0);
  display_object(faded)->alpha = 100;
  ASSERT_EQ(s.frame(), 0);
  // The shift rounds down for negative products as well, so a falling byte can drop one more than
  // plain division gives: from 100 to 20 at weight 129 is -10320 >> 8 = -41, which makes 59.
  auto toward = [](int from, int to, int w) { return from + (((to - from) * w) >> 8); };
  EXPECT_EQ(s.shown(3, 3), (Bgra{static_cast<uint8_t>(toward(100, 20, 129)),
                                 static_cast<uint8_t>(toward(150, 250, 129)),
                                 static_cast<uint8_t>(toward(200, 0, 129)), 255}));
  // x = 18 is column 2 of the sprite at x = 16. Its alpha byte moves like the colours: 255 toward
  // 0 at weight 100 gives 155.
  EXPECT_EQ(s.shown(18, 3), (Bgra{static_cast<uint8_t>(toward(100, 0, 100)),
                                  static_cast<uint8_t>(toward(150, 0, 100)),
                                  static_cast<uint8_t>(toward(200, 0, 100)),
                                  static_cast<uint8_t>(toward(255, 0, 100))}));
}

TEST(Compose, RuleProgress) {
  // The rule's left half is dark (shown first), its right half bright.
  const struct {
    const char* name;
    int16_t progress;
    Bgra left, right;
    int64_t bytes;
  } cases[] = {
      {"progress 0: not drawn", 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
      // Through a rule only the colour bytes are blended.
      {"progress 128: the dark half", 128, {0, 200, 0, 0}, {0, 0, 0, 0}, 16 * 8 * 4},
      {"progress 256: drawn without the rule", 256, {0, 200, 0, 255}, {0, 200, 0, 255}, 16 * 8 * 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CleanScene s;
    Node* rule = s.sprite("W0/rule", 16, 8, {0, 0, 0, 255}, 1);
    // Hidden, so the rule is used only as a mask found by name. If it were drawn, its own 16 * 8 *
    // 4 = 512 bytes would be added to composed_bytes.
    display_object(rule)->visible = 0;
    DisplayObject& r = *display_object(rule);
    for (int y = 0; y < 8; y++) {
      for (int x = 8; x < 16; x++) {
        // Only the blue byte differs between the halves, so this is the byte that decides when a
        // pixel is shown.
        r.pixels[(y * 16 + x) * 4] = 255;
      }
    }
    Node* wipe = s.sprite("W0/wipe", 16, 8, {0, 200, 0, 255}, 2);
    display_object(wipe)->rule_name = "rule";
    display_object(wipe)->rule_progress = c.progress;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.shown(2, 2), c.left);
    EXPECT_EQ(s.shown(12, 2), c.right);
    // The count covers the area handed to the blend, not the pixels that changed: at progress 128
    // the right half stays as it was, yet all 512 bytes are counted.
    EXPECT_EQ(s.engine.graphics->composed_bytes, c.bytes);
  }
}

TEST(Compose, RuleOfAnotherSizeStopsTheFrame) {
  for (int16_t progress : {int16_t{100}, int16_t{256}}) {
    SCOPED_TRACE(progress);
    CleanScene s;
    // Supplies the text for this error so the message can be searched for the name and size of the
    // sprite, then those of the rule.
    s.engine.errors.table.push_back({kErrRuleSize, "E%s %d %d %s %d %d"});
    Node* rule = s.sprite("W0/rule", 8, 8, {0, 0, 0, 255}, 1);
    display_object(rule)->visible = 0;
    Node* wipe = s.sprite("W0/wipe", 16, 8, {0, 200, 0, 255}, 2);
    display_object(wipe)->rule_name = "rule";
    display_object(wipe)->rule_progress = progress;
    const int result = s.frame();
    if (progress < 256) {
      EXPECT_EQ(result, -1);
      EXPECT_NE(s.engine.errors.message.find("Ewipe 16 8 rule 8 8"), std::string::npos)
          << s.engine.errors.message;
      EXPECT_TRUE(s.engine.flags.halted);
    } else {
      EXPECT_EQ(result, 0);  // progress 256 uses no rule
    }
  }
}

TEST(Compose, RuleWeights) {
  // Soft edge 64 wide: at half progress the ramp's middle lies in the middle of the bytes.
  const auto w = rule_weights(128, 64, 256);
  EXPECT_EQ(w[0], 256);
  EXPECT_EQ(w[255], 0);
  EXPECT_GT(w[150], 0);
  EXPECT_LT(w[150], 256);
  // A brighter rule byte may not be shown ahead of a darker one, so the weights must not rise.
  for (int m = 1; m < 256; m++) {
    EXPECT_LE(w[m], w[m - 1]);
  }
  // Both ends have to be exact despite the soft edge: nothing shows at progress 0 and every byte
  // is at full weight at 256, so the ramp must have moved completely past the byte range.
  for (uint16_t v : rule_weights(0, 64, 256)) EXPECT_EQ(v, 0);
  for (uint16_t v : rule_weights(256, 64, 256)) EXPECT_EQ(v, 256);
  EXPECT_EQ(rule_weights(256, 0, 128)[255], 128);  // opacity is part of the weight
}

TEST(Lifetime, SharedRecordLivesUntilTheLastSprite) {
  CleanScene s;
  Node* a = s.sprite("W0/a", 4, 4, {1, 2, 3, 255}, 1);
  std::shared_ptr<DisplayObject> object = shared_display_object(a);
  Node* b = create_node_at(s.engine, "W0/b", s.engine.trees.display.root, kNodeObject, 1);
  ASSERT_TRUE(share_display_object(s.engine, b, object));
  // ref_count counts the sprites that use the record, not the shared pointers: the test's own
  // pointer is not in the 2.
  EXPECT_EQ(object->ref_count, 2);
  std::weak_ptr<DisplayObject> watch = object;
  // The test has to let go of its own pointer first, or the record would outlive both sprites and
  // watch could not expire.
  object.reset();

  delete_display_node(s.engine, a);
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(watch.lock()->ref_count, 1);
  EXPECT_FALSE(watch.lock()->pixels.empty());
  EXPECT_EQ(pixel_of(*display_object(b), 3, 3), (Bgra{1, 2, 3, 255}));

  delete_display_node(s.engine, b);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(s.w0()->first_child, nullptr);
}

TEST(Lifetime, DeletingALayerReleasesEverythingUnderIt) {
  CleanScene s;
  Node* panel = s.layer("W0/panel", 10, 10, 1);
  s.layer("W0/panel/inner", 5, 5, 1);
  std::weak_ptr<DisplayObject> deep =
      shared_display_object(s.sprite("W0/panel/inner/x", 2, 2, {1, 1, 1, 255}, 1));
  // Points at the node about to be deleted, to check that the deletion clears it and leaves no
  // dangling pointer.
  s.engine.graphics->capture_layer = panel;
  const size_t nodes = s.engine.trees.store.nodes.size();
  delete_display_node(s.engine, panel);
  EXPECT_TRUE(deep.expired());
  // The three nodes are the panel, the inner layer and the sprite in it.
  EXPECT_EQ(s.engine.trees.store.nodes.size(), nodes - 3);
  EXPECT_EQ(s.engine.graphics->capture_layer, nullptr);

  // The window root itself: the window loses its root and is blanked once.
  int blanks = 0;
  // The hook lambda captures nothing, so it reaches the local count through this static pointer,
  // which must be set before the hook runs.
  static int* counter;
  counter = &blanks;
  s.engine.graphics->blank_hook = [](Engine&, int) { ++*counter; };
  delete_display_node(s.engine, s.w0());
  EXPECT_EQ(s.engine.graphics->windows[0].root, nullptr);
  EXPECT_EQ(s.frame(), 0);
  s.frame();
  EXPECT_EQ(blanks, 1);
}

TEST(Present, OnlyChangedFramesAreShownAndNothingOnceHalted) {
  CleanScene s;
  static int presents;
  // A static keeps its value when the test is repeated in one process, so it is reset here.
  presents = 0;
  s.engine.graphics->present_hook = [](Engine&, int window, const platform::FrameView& f) {
    EXPECT_EQ(window, 0);
    EXPECT_EQ(f.width, 64);
    EXPECT_EQ(f.stride, 64 * 4);
    presents++;
    return 0;
  };
  s.frame();  // nothing changed
  EXPECT_EQ(presents, 0);
  s.sprite("W0/a", 4, 4, {1, 2, 3, 255}, 1);
  s.frame();
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(s.shown(0, 0), (Bgra{1, 2, 3, 255}));
  s.sprite("W0/b", 4, 4, {1, 2, 3, 255}, 1, 8, 8);
  // Set after the new sprite has marked the window dirty, so a missing present comes from the halt
  // and not from an unchanged frame.
  s.engine.flags.halted = true;
  s.frame();
  EXPECT_EQ(presents, 1);
}

}  // namespace
}  // namespace mv
