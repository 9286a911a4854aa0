// Keyboard and mouse as scripts see them: per-key counters updated once per frame from the
// polled keyboard state, the mouse position in each window, and the pseudo-keys of the wheel
// and of mouse movement that the window procedure feeds.
#pragma once

#include <array>
#include <cstdint>

namespace mv {

struct Engine;

// Key table entries with a meaning of their own; the rest are virtual-key codes.
inline constexpr int kKeyAny = 0;        // down while any polled keyboard key is down
inline constexpr int kKeyWheelAway = 5;  // the wheel turned away from the user
inline constexpr int kKeyWheelTowards = 6;
inline constexpr int kKeyMouseMoved = 7;

inline constexpr int kKeyTableSize = 256;

// One key. The hold counter is 1 on the frame the key goes down and grows while it stays down;
// it is -1 on the frame it goes up and falls while it stays up. Positive means held.
struct KeyEntry {
  uint8_t state = 0;  // 0 up, 2 down
  int64_t hold = 0;
  int64_t presses = 0;
};

enum CursorMode : uint8_t { kCursorHidden = 0, kCursorAutoHide = 1, kCursorShown = 2 };
enum CursorAction : uint8_t { kCursorNoAction = 0, kCursorShow = 1, kCursorHide = 2 };

struct CursorState {
  uint8_t mode = kCursorAutoHide;
  uint8_t shown = 1;
  uint8_t auto_hide = 1;
  uint8_t pending = kCursorNoAction;  // applied once by the next frame's update
  uint32_t auto_hide_delay = 2500;    // ms
};

// Joysticks are counted, not read.
inline constexpr int kMaxJoysticks = 16;

struct InputState {
  std::array<KeyEntry, kKeyTableSize> keys{};
  std::array<uint8_t, kKeyTableSize> raw{};  // this frame's polled state, bit 7 down
  int32_t active_window = -1;                // the first active window, -1 none
  uint8_t mouse_input = 1;
  uint8_t keyboard_input = 1;
  // Left and top margin of the picture inside the window, set by the presentation.
  int32_t picture_offset_x = 0;
  int32_t picture_offset_y = 0;
  CursorState cursor;
  // 5 on activation brings the windows to the front once, then counts down to 0.
  uint8_t click_guard = 0;
  int32_t joystick_count = 0;
};

// Clears the key table and counters, as a game reset does.
void reset_input(InputState& input);

// One key's update from its polled byte (down = bit 7).
void update_key(KeyEntry& key, bool down);

// Start of every main-loop pass: the active window, the keyboard state and the mouse position
// in each window.
void poll_input(Engine& engine);

// Once per frame tick, before the command passes: mouse and keyboard keys, cursor auto-hide,
// window activity, the pause while the main window is inactive, the click guard.
void update_input(Engine& engine);

// Start-up: the joysticks the system reports, at most 16.
void count_input_devices(Engine& engine);

// Key numbers, as scripts and the message window name keys: 0 to 127 are the virtual-key codes
// 0 to 127. Any other number is a key that is never pressed (hold counter and press count 0).
inline constexpr int64_t kKeyNumberCount = 128;
// The virtual-key code of a key number, or -1 for a number that names no key.
int64_t key_number_code(int64_t key_number);
int64_t key_number_hold(const InputState& input, int64_t key_number);
int64_t key_number_presses(const InputState& input, int64_t key_number);

}  // namespace mv
