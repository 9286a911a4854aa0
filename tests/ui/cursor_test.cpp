// The cursor: auto-hide while the keyboard is used and its reappearance, the modes, moving it
// and its shapes, as the CURSOR command sets them.
#include "ui/cursor.h"

#include "catalog/command_catalog.h"
#include "ui_fixture.h"
#include "ui/ui_state.h"

namespace mv {
namespace {

using build::ArgumentRecord;
using build::CommandRecord;
using test::UiFixture;
using namespace test::prog;

// The long wait added at the end keeps the script running while a test counts frames: 100000 is
// far more than the 301 frames of the longest test here.
test::GameProgram program(std::vector<CommandRecord> s) {
  test::GameProgram p;
  s.push_back(wait_frames(100000));
  p.scripts.push_back(std::move(s));
  p.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
  return p;
}

// Builds the command from just the ids passed in, so an argument left out is absent from the
// record rather than zero. The tests of a single axis and of untouched settings depend on that.
CommandRecord cursor(std::vector<std::pair<int, int64_t>> values) {
  std::vector<ArgumentRecord> a;
  for (auto [id, v] : values) {
    a.push_back(arg(static_cast<uint8_t>(id), number(v)));
  }
  return command(54, a);
}

// Frames are 16 ms; the key goes down at frame 5 (80 ms), so a 2000 ms delay ends after
// 2080 ms, between frames 130 and 131.
TEST(CursorAutoHide, HiddenAfterTheDelayAndBackOnMovementWhenAsked) {
  // Both rounds play the same input and differ in on_move alone, so the mouse movement at frame
  // 140 must bring the cursor back in the first round and leave it hidden in the second.
  for (int on_move : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "on_move " << on_move);
    UiFixture f;
    ASSERT_TRUE(f.run.start(program({cursor(
        {{cursor_arg::mode, 1}, {cursor_arg::delay, 2000}, {cursor_arg::on_move, on_move}})})))
        << f.engine.errors.message;
    f.script("at 0 mouse 10 10\nat 5 key press A\nat 140 mouse 20 20\n");
    // Runs frames 0 to 130. Frame 130 falls at 2080 ms, exactly 2000 ms after the key, and the
    // cursor must still be visible; frame 131 at 2096 ms is the first past the delay.
    f.frames(131);
    EXPECT_TRUE(f.windows.input.cursor_shown);
    f.frames(1);
    EXPECT_FALSE(f.windows.input.cursor_shown);
    EXPECT_EQ(f.engine.ui->input.cursor.shown, 0);
    f.frames(8);  // up to frame 139
    EXPECT_FALSE(f.windows.input.cursor_shown);
    f.frames(1);
    EXPECT_EQ(f.windows.input.cursor_shown, on_move == 1);
  }
}

TEST(CursorAutoHide, LeavingTheWindowShowsTheCursor) {
  UiFixture f;
  // The key at frame 1 (16 ms) and a 100 ms delay put the end of the wait at 116 ms, so the cursor
  // is hidden from frame 8 (128 ms), well within the first 20 frames.
  f.script("at 0 mouse 10 10\nat 1 key press A\nat 300 mouse -5 10\n");
  ASSERT_TRUE(f.run.start(program({cursor({{cursor_arg::delay, 100}})})));
  f.frames(20);
  ASSERT_FALSE(f.windows.input.cursor_shown);
  // Frames 20 to 300, the last being the one where the pointer leaves. No on_move argument was
  // given, so it is the leaving and not the movement that must show the cursor.
  f.frames(281);
  EXPECT_TRUE(f.windows.input.cursor_shown);
}

TEST(CursorModes, HiddenAndShownActAtOnce) {
  UiFixture f;
  ASSERT_TRUE(f.run.start(
      program({cursor({{cursor_arg::mode, 0}}), wait_frames(2), cursor({{cursor_arg::mode, 2}})})));
  f.script("at 0 mouse 10 10\n");
  f.pass();
  // Runs the script up to its first wait, so the effect of mode 0 is seen without another input
  // update in between.
  ASSERT_TRUE(f.run.run(1));
  EXPECT_FALSE(f.windows.input.cursor_shown);  // before the next frame's update
  EXPECT_EQ(f.engine.ui->input.cursor.auto_hide, 0);
  // Enough frames for the two-frame wait to finish and the second command, mode 2, to take effect.
  f.frames(3);
  EXPECT_TRUE(f.windows.input.cursor_shown);
  EXPECT_EQ(f.engine.ui->input.cursor.mode, kCursorShown);
}

// Switching to "shown" while an auto-hide waits for its delay must not hide the cursor later.
TEST(CursorModes, ShownModeCancelsAnAutoHideUnderWay) {
  UiFixture f;
  ASSERT_TRUE(f.run.start(program({cursor({{cursor_arg::mode, 1}, {cursor_arg::delay, 1000}}),
                                   wait_frames(20), cursor({{cursor_arg::mode, 2}})})));
  f.script("at 0 mouse 10 10\nat 2 key press A\n");
  // The key at frame 2 (32 ms) would hide the cursor after 1032 ms, at about frame 65. The switch
  // to mode 2 comes near frame 20, and running on to frame 119 would expose a hide that was still
  // pending.
  f.frames(120);
  EXPECT_TRUE(f.windows.input.cursor_shown);
}

TEST(CursorCommand, ShapesFromTheirNumbers) {
  struct Case {
    int64_t value;
    platform::CursorShape shape;
  };
  for (const Case& c :
       {Case{11, platform::CursorShape::Hand}, Case{0, platform::CursorShape::Arrow},
        Case{14, platform::CursorShape::Arrow}, Case{-1, platform::CursorShape::Arrow},
        Case{1, platform::CursorShape::TextBeam}, Case{13, platform::CursorShape::Help}}) {
    UiFixture f;
    // Starts from a shape that no case expects, so an Arrow result shows that the command set it
    // and not that nothing happened. The values 14 and -1 check that numbers without a shape fall
    // back to the arrow.
    f.windows.input.cursor_shape = platform::CursorShape::Wait;
    ASSERT_TRUE(f.run.start(program({cursor({{cursor_arg::shape, c.value}})})));
    f.frames(1);
    EXPECT_EQ(f.windows.input.cursor_shape, c.shape) << c.value;
  }
}

TEST(CursorCommand, MovesTheCursorInTheMainWindowWithThePictureOffset) {
  UiFixture f;
  f.engine.ui->input.picture_offset_x = 10;
  f.engine.ui->input.picture_offset_y = 5;
  ASSERT_TRUE(f.run.start(program({cursor({{cursor_arg::x, 100}, {cursor_arg::y, 50}})})));
  f.script("at 0 mouse 3 4\n");
  f.pass();
  ASSERT_TRUE(f.run.run(1));
  // The script gives picture coordinates, and the record holds them at once, before another input
  // pass. On the screen the pointer also gets the picture offset and the window's corner: 100 + 10
  // and 50 + 5.
  EXPECT_EQ(f.engine.ui->windows.records[0].mouse_x, 100);
  EXPECT_EQ(f.engine.ui->windows.records[0].mouse_y, 50);
  EXPECT_EQ(f.windows.input.cursor_x, f.main_window().x + 110);
  EXPECT_EQ(f.windows.input.cursor_y, f.main_window().y + 55);
  // This pass computes the position afresh from the pointer, taking the offset off again: 110 - 10
  // = 100 and 55 - 5 = 50.
  f.pass();
  EXPECT_EQ(f.engine.ui->windows.records[0].mouse_x, 100);  // read back the same
  EXPECT_EQ(f.engine.ui->windows.records[0].mouse_y, 50);
}

// An axis not given keeps where the pointer is.
TEST(CursorCommand, OneAxisKeepsTheOther) {
  const struct {
    std::vector<std::pair<int, int64_t>> given;
    int x, y;  // in the window afterwards
  } cases[] = {
      {{{cursor_arg::x, 100}}, 100, 4},
      {{{cursor_arg::y, 50}}, 3, 50},
      {{{cursor_arg::y, 50}, {cursor_arg::x, 100}}, 100, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    UiFixture f;
    ASSERT_TRUE(f.run.start(program({cursor(c.given)})));
    f.script("at 0 mouse 3 4\n");
    // Lets the window see the pointer at 3, 4 before the command runs, since the axis left out is
    // filled from there.
    f.pass();
    ASSERT_TRUE(f.run.run(1));
    EXPECT_EQ(f.windows.input.cursor_x, f.main_window().x + c.x);
    EXPECT_EQ(f.windows.input.cursor_y, f.main_window().y + c.y);
  }
}

TEST(CursorCommand, OnlyTheGivenArgumentsAct) {
  UiFixture f;
  ASSERT_TRUE(f.run.start(program({cursor({{cursor_arg::on_click, 1}})})));
  f.frames(1);
  const WindowRecord& r = f.engine.ui->windows.records[0];
  // One argument was given, so the other switch, the mode and the delay below must still hold
  // their starting values.
  EXPECT_EQ(r.reappear_on_buttons, 1);
  EXPECT_EQ(r.reappear_on_move, 0);
  EXPECT_EQ(f.engine.ui->input.cursor.mode, kCursorAutoHide);
  EXPECT_EQ(f.engine.ui->input.cursor.auto_hide_delay, 2500u);
}

}  // namespace
}  // namespace mv

namespace mv::test {
namespace {

TEST(CursorModes, TheFirstErrorDialogShowsAHiddenCursor) {
  UiFixture f;
  ASSERT_TRUE(f.run.start(program({cursor({{cursor_arg::mode, 0}}), wait_frames(2),
                                   command(25)})));  // an unused slot: an error
  f.script("at 0 mouse 10 10\n");
  f.pass();
  ASSERT_TRUE(f.run.run(1));
  ASSERT_FALSE(f.windows.input.cursor_shown);
  // The passes carry the script over its two-frame wait to the failing command. The result of run
  // is not asserted here, because the error is expected to come up inside this loop.
  for (int i = 0; i < 3; i++) {
    f.pass();
    f.run.run(1);
  }
  EXPECT_TRUE(f.run.reported(900050));
  EXPECT_TRUE(f.windows.input.cursor_shown);
}

}  // namespace
}  // namespace mv::test
