// The key table over scripted frames: hold counters and press counts, the mouse pseudo-keys,
// presses outside the window, frames without an active window, and the input switches.
#include <limits>

#include "platform/virtual_keys.h"
#include "script/system_variables.h"
#include "ui/input_variables.h"
#include "ui_fixture.h"
#include "ui/ui_state.h"

namespace mv {
namespace {

using test::UiFixture;
using Holds = std::vector<int64_t>;

// Indexes into the key table: 0x41 is the virtual-key code of the letter A, and 1 that of the left
// mouse button.
constexpr int kA = 0x41;
constexpr int kLeft = 1;

TEST(KeyTable, KeyHeldThreeFramesCountsUpThenDown) {
  UiFixture f;
  f.script("at 1 key down A\nat 4 key up A\n");
  // A positive counter is the number of passes the key has been down, a negative one the number it
  // has been up. Passes 1 to 3 count 1, 2, 3, and the release at pass 4 restarts at -1.
  EXPECT_EQ(f.holds(kA, 7), (Holds{-1, 1, 2, 3, -1, -2, -3}));
  EXPECT_EQ(f.key(kA).presses, 1);
  EXPECT_EQ(f.key(kKeyAny).hold, -3);  // "any key" followed A
  EXPECT_EQ(f.key(kKeyAny).presses, 1);
}

TEST(KeyTable, EachPressCountsOnceHoweverLongItIsHeld) {
  UiFixture f;
  f.script("at 1 key press A\nat 3 key down A\nat 9 key up A\nat 10 key press A\n");
  // The second press lasts from frame 3 to frame 8 and still adds one. The release at frame 9
  // gives the pass with the key up that separates it from the third.
  f.holds(kA, 12);
  EXPECT_EQ(f.key(kA).presses, 3);
}

// A press that starts outside the window does not count; a button held while the cursor
// leaves stays held.
TEST(MouseKeys, ClickStartingOutsideDoesNotRegisterButHoldingContinuesOutside) {
  UiFixture f;
  f.script(
      "at 1 mouse -10 -10\n"
      "at 2 button down left\n"
      "at 4 button up left\n"
      "at 6 mouse 10 10\n"
      "at 7 button down left\n"
      "at 9 mouse -20 5\n"
      "at 11 button up left\n");
  // The press at frame 2 starts outside, so the counter runs on down to -7. The one at frame 7
  // starts inside and keeps counting 3, 4 after the pointer has left at frame 9, until the release
  // at frame 11.
  EXPECT_EQ(f.holds(kLeft, 13), (Holds{-1, -2, -3, -4, -5, -6, -7, 1, 2, 3, 4, -1, -2}));
  EXPECT_EQ(f.key(kLeft).presses, 1);
  // Keeps its value after the button has gone up.
  EXPECT_EQ(f.engine.ui->windows.mouse_buttons, 1);
}

TEST(MouseKeys, OneWheelNotchIsHeldForExactlyOnePass) {
  struct Case {
    const char* wheel;
    int turned;
    int other;
  };
  for (const Case& c :
       {Case{"1", kKeyWheelAway, kKeyWheelTowards}, Case{"-1", kKeyWheelTowards, kKeyWheelAway}}) {
    UiFixture f;
    f.script(std::string("at 1 mouse 10 10\nat 3 wheel ") + c.wheel + "\n");
    // The notch comes at frame 3, which reads 1. With no key to release, the next pass must return
    // to -1 by itself.
    EXPECT_EQ(f.holds(c.turned, 6), (Holds{-1, -2, -3, 1, -1, -2})) << c.wheel;
    EXPECT_EQ(f.key(c.other).presses, 0) << c.wheel;
    EXPECT_EQ(f.engine.ui->windows.wheel, 0);  // consumed by the update
  }
}

TEST(MouseKeys, MovementIsAPseudoKeyForOnePass) {
  UiFixture f;
  f.script("at 2 mouse 10 10\nat 3 mouse 11 10\nat 4 mouse 12 10\n");
  // Moves on three passes in a row join into one hold of 1, 2, 3 instead of three separate
  // presses. The first pass without movement, frame 5, ends it.
  EXPECT_EQ(f.holds(kKeyMouseMoved, 7), (Holds{-1, -2, 1, 2, 3, -1, -2}));
}

TEST(MouseKeys, PositionsArePicturePixelsWithTheOutsideFlag) {
  UiFixture f;
  f.engine.ui->input.picture_offset_x = 10;
  f.engine.ui->input.picture_offset_y = 5;
  const WindowRecord& r = f.engine.ui->windows.records[0];
  struct Case {
    int x, y;
    int32_t mouse_x, mouse_y;
    uint8_t outside;
  };
  // With the offset 10, 5 the window point 15, 5 becomes 5, 0. The cases stand on both sides of
  // the edges of a 640 by 480 picture: 649 - 10 = 639 is the last column inside, and 650 gives
  // 640, which is outside. Outside positions are not clamped, as the -1 shows.
  for (const Case& c : {Case{15, 5, 5, 0, 0}, Case{9, 5, -1, 0, 1}, Case{649, 484, 639, 479, 0},
                        Case{650, 100, 640, 95, 1}, Case{100, 485, 90, 480, 1}}) {
    // The headless pointer is in screen coordinates, so the window's corner has to be added.
    f.windows.input.cursor_x = f.main_window().x + c.x;
    f.windows.input.cursor_y = f.main_window().y + c.y;
    f.pass();
    EXPECT_EQ(r.mouse_x, c.mouse_x) << c.x << "," << c.y;
    EXPECT_EQ(r.mouse_y, c.mouse_y) << c.x << "," << c.y;
    EXPECT_EQ(r.outside, c.outside) << c.x << "," << c.y;
  }
}

TEST(KeyTable, WithoutAnActiveWindowEveryKeyGoesUpAndTheMouseKeepsItsPlace) {
  UiFixture f;
  f.script(
      "at 1 mouse 30 40\n"
      "at 1 key down A\n"
      "at 1 button down left\n"
      "at 3 deactivate\n"
      "at 4 mouse 100 100\n");
  // Frames 0 to 2 bring both keys to a hold of 2, which makes sure there is something to release
  // when the window loses focus at frame 3.
  f.holds(kA, 3);
  ASSERT_EQ(f.key(kA).hold, 2);
  ASSERT_EQ(f.key(kLeft).hold, 2);
  f.holds(kA, 3);
  EXPECT_EQ(f.engine.ui->input.active_window, -1);
  // Frames 3 to 5 have no active window and count as three passes up, although the input script
  // never lets go of the key or the button.
  for (int code : {kA, kLeft, kKeyAny}) {
    EXPECT_EQ(f.key(code).hold, -3) << code;
  }
  for (const platform::VirtualKey& k : platform::kPolledKeys) {
    EXPECT_LT(f.key(k.code).hold, 0) << k.name;
  }
  // The move to 100, 100 at frame 4 is not taken over while no window is active.
  EXPECT_EQ(f.engine.ui->windows.records[0].mouse_x, 30);
  EXPECT_EQ(f.engine.ui->windows.records[0].mouse_y, 40);
}

// Switching input off while a key is held releases it, so a skip key does not stay held.
TEST(KeyTable, InputSwitchedOffReadsAsUp) {
  UiFixture f;
  f.script("at 1 mouse 10 10\nat 1 key down A\nat 1 button down left\nat 6 key press B\n");
  f.holds(kA, 3);
  ASSERT_EQ(write_system_number(f.engine, kVarKeyboardInput, 0, 0), 0);
  ASSERT_EQ(write_system_number(f.engine, kVarMouseInput, 0, 0), 0);
  // Frames 3 to 8 run with both switches off, which gives six passes up for the held key and
  // button. The press of B at frame 6 falls in the same stretch and must not be counted.
  f.holds(kA, 6);
  EXPECT_EQ(f.key(kA).hold, -6);
  EXPECT_EQ(f.key(kLeft).hold, -6);
  EXPECT_EQ(f.key(0x42).presses, 0);
  ASSERT_EQ(write_system_number(f.engine, kVarKeyboardInput, 0, 1), 0);
  f.pass();
  EXPECT_EQ(f.key(kA).hold, 1);  // still down: a new press
}

// Scripts can write any value into a counter; counting on from the extremes must not overflow.
TEST(KeyTable, CountersSaturateAtTheirLimits) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  UiFixture f;
  f.script("at 2 key down A\n");
  f.pass();
  // Puts the lowest value in while A is up, so the next pass would have to go one below it. Signed
  // overflow is undefined in C++, so the counter has to stay where it is.
  ASSERT_EQ(write_system_number(f.engine, kVarKeyNumberHold + kA, 0, kMin), 0);
  f.pass();  // still up
  EXPECT_EQ(f.key(kA).hold, kMin);
  // The press total is at its top just before A goes down at frame 2. The total stays there, while
  // the hold counter leaves its minimum and starts afresh at 1.
  ASSERT_EQ(write_system_number(f.engine, kVarKeyNumberPresses + kA, 0, kMax), 0);
  f.pass();  // goes down
  EXPECT_EQ(f.key(kA).hold, 1);
  EXPECT_EQ(f.key(kA).presses, kMax);
  ASSERT_EQ(write_system_number(f.engine, kVarKeyNumberHold + kA, 0, kMax), 0);
  f.pass();  // stays down
  EXPECT_EQ(f.key(kA).hold, kMax);
}

TEST(SystemVariables, InputValuesAsScriptsReadThem) {
  UiFixture f;
  f.script(
      "at 1 mouse 30 40\n"
      "at 2 key down VK_RETURN\n"
      "at 3 click right\n"
      "at 5 drop \"a.txt\" \"b.txt\"\n");
  f.windows.input.joysticks = 3;
  // The number of joysticks is set by hand above, so the devices are counted again before the
  // scripts' variable is read.
  count_input_devices(f.engine);
  // Runs frames 0 to 5. Return, down from frame 2, reaches 4; the right button, clicked at frame
  // 3, is back up at frame 4 and reads -2 by frame 5.
  f.holds(kA, 6);
  struct Case {
    int32_t number;
    int64_t element;
    int64_t value;
  };
  const Case cases[] = {
      {kVarMouseX, 0, 30},
      {kVarMouseY, 0, 40},
      {kVarMouseX + 1, 0, 0},  // no window
      {kVarJoystickCount, 0, 3},
      {kVarKeyHold, 13, 4},
      {kVarKeyHold, 256, 0},
      {kVarKeyHold, -1, 0},
      {kVarLastKey, 0, 13},
      {kVarMouseButtons, 0, 2},
      {kVarKeyNumberHold + 13, 0, 4},
      {kVarKeyNumberHold + 2, 0, -2},
      {kVarKeyNumberPresses + 13, 0, 1},
      {kVarKeyNumberPresses + 2, 0, 1},
      {kVarKeyNumberCode + 13, 0, 13},
      {kVarKeyNumberCode + 127, 0, 127},
      {kVarDroppedFileCount, 0, 2},
      {kVarKeyboardInput, 0, 1},
      {kVarCursorAutoHide, 0, 1},
  };
  // The same counters are reachable in two ways: by element under kVarKeyHold, or by adding the
  // key number to a base such as kVarKeyNumberHold. Elements -1 and 256 lie outside the table and
  // read as 0 instead of failing.
  for (const Case& c : cases) {
    EXPECT_EQ(read_system_number(f.engine, c.number, c.element), c.value)
        << c.number << "[" << c.element << "]";
  }
}

TEST(SystemVariables, ScriptsClearRequestsAndTheDropList) {
  UiFixture f;
  f.engine.ui->windows.close_requested = 1;
  f.engine.ui->windows.maximise_requested = 1;
  f.engine.ui->windows.dropped_files = {"a", "b", "c"};
  EXPECT_EQ(read_system_number(f.engine, kVarCloseRequested, 0), 1);
  ASSERT_EQ(write_system_number(f.engine, kVarCloseRequested, 0, 0), 0);
  ASSERT_EQ(write_system_number(f.engine, kVarMaximiseRequested, 0, 0), 0);
  EXPECT_EQ(f.engine.ui->windows.close_requested, 0);
  EXPECT_EQ(f.engine.ui->windows.maximise_requested, 0);
  // The write is accepted with 0 even though a count above the list's size changes nothing. A
  // smaller count, as in the next write, cuts the list from its end and keeps the first names.
  ASSERT_EQ(write_system_number(f.engine, kVarDroppedFileCount, 0, 5), 0);
  EXPECT_EQ(f.engine.ui->windows.dropped_files.size(), 3u);  // cannot grow
  ASSERT_EQ(write_system_number(f.engine, kVarDroppedFileCount, 0, 1), 0);
  EXPECT_EQ(f.engine.ui->windows.dropped_files, (std::vector<std::string>{"a"}));
  // Positions and codes are read only.
  EXPECT_EQ(write_system_number(f.engine, kVarMouseX, 0, 5), -1);
  EXPECT_EQ(write_system_number(f.engine, kVarKeyNumberCode, 0, 5), -1);
}

TEST(KeyNumbers, NumbersOutsideTheTableAreNeverPressed) {
  UiFixture f;
  f.script("at 1 key down A\n");
  f.holds(kA, 3);
  for (int64_t n :
       {int64_t{-1}, int64_t{128}, int64_t{1023}, std::numeric_limits<int64_t>::min()}) {
    // Key numbers run from 0 to 127. Anything else has no code and reads as 0, which differs from
    // a real key that is up, since that one counts below zero.
    EXPECT_EQ(key_number_code(n), -1) << n;
    EXPECT_EQ(key_number_hold(f.engine.ui->input, n), 0) << n;
    EXPECT_EQ(key_number_presses(f.engine.ui->input, n), 0) << n;
  }
  // A valid number still reads its counter: down from frame 1, A has been held for two of the
  // three passes.
  EXPECT_EQ(key_number_hold(f.engine.ui->input, kA), 2);
}

}  // namespace
}  // namespace mv
