// Polled keyboard and mouse state and the mouse cursor. Events (wheel, clicks, key presses) come
// from WindowSystem::poll_events; this interface reads what is held down right now.
#pragma once

#include <array>
#include <cstdint>

#include "platform/window_system.h"

namespace mv::platform {

// Cursor shapes as the CURSOR command numbers them (0 is the normal arrow).
enum class CursorShape : uint8_t {
  Arrow = 0,
  TextBeam = 1,
  Wait = 2,
  Cross = 3,
  UpArrow = 4,
  SizeNwse = 5,   // north-west / south-east
  SizeNesw = 6,   // north-east / south-west
  SizeWe = 7,     // west / east
  SizeNs = 8,     // north / south
  SizeAll = 9,    // four-way
  No = 10,        // no entry
  Hand = 11,
  AppStarting = 12,  // arrow with hourglass
  Help = 13,
};

struct CursorPoint {
  int x = 0;
  int y = 0;
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;

  // The keyboard state as of the last poll_events, indexed by virtual-key code: bit 7 set while
  // down. Filled for the 117 polled keys (Shift, Ctrl and Alt as either side and as their own
  // side) and the buttons 1 (left), 2 (right), 4 (middle). A key or button pressed and released
  // again since the last call reads as down in this one, so call it once per main-loop pass.
  virtual void read_key_state(std::array<uint8_t, 256>& state) = 0;

  // The cursor in the window's client area in picture pixels (see Event): may lie outside it.
  // A window that does not exist gives 0, 0. Once per window per main-loop pass.
  virtual CursorPoint cursor_position(WindowId window) = 0;
  // Moves the cursor to a picture pixel of the window. Rare.
  virtual void move_cursor(WindowId window, int x, int y) = 0;

  // Shows or hides the cursor over every window; not counted (the last call wins). Rare.
  virtual void show_cursor(bool shown) = 0;
  // The cursor shown over every window. Rare.
  virtual void set_cursor_shape(CursorShape shape) = 0;

  // Joysticks the system reports, at most 16. Called at start-up.
  virtual int joystick_count() = 0;
};

}  // namespace mv::platform
