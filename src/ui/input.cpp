#include "ui/input.h"

#include <limits>

#include "platform/virtual_keys.h"
#include "core/engine.h"
#include "core/frame_clock.h"
#include "ui/cursor.h"
#include "ui/ui_state.h"

namespace mv {

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr uint8_t kDownBit = 0x80;
constexpr uint8_t kClickGuardStart = 5;

// Scripts may write any value into the counters, so they saturate instead of wrapping.
void decrement(int64_t& v) {
  if (v > kMin) {
    v--;
  }
}

void increment(int64_t& v) {
  if (v < kMax) {
    v++;
  }
}

bool down(const InputState& in, int code) {
  return (in.raw[static_cast<size_t>(code)] & kDownBit) != 0;
}

bool held(const InputState& in, int code) { return in.keys[static_cast<size_t>(code)].hold > 0; }

void update_code(InputState& in, int code) {
  update_key(in.keys[static_cast<size_t>(code)], down(in, code));
}

// Buttons, wheel and movement. A press that starts outside the active window does not
// count, a button held while the cursor leaves it stays held.
void update_mouse_keys(Engine& engine) {
  InputState& in = engine.ui->input;
  WindowState& ws = engine.ui->windows;
  if (in.mouse_input == 0 || in.active_window < 0) {
    // Nothing is read: the mouse keys go up instead of staying held for good.
    for (int code = 1; code <= kKeyMouseMoved; code++) {
      update_key(in.keys[static_cast<size_t>(code)], false);
    }
    return;
  }
  const WindowRecord& active = ws.records[static_cast<size_t>(in.active_window)];
  if (active.outside != 0) {
    for (int code : {1, 2, 4, kKeyWheelAway, kKeyWheelTowards, kKeyMouseMoved}) {
      if (!held(in, code)) {
        in.raw[static_cast<size_t>(code)] = 0;
      }
    }
  } else {
    if (ws.wheel > 0) {
      in.raw[kKeyWheelAway] = kDownBit;
    } else if (ws.wheel < 0) {
      in.raw[kKeyWheelTowards] = kDownBit;
    }
    in.raw[kKeyMouseMoved] = ws.mouse_moved;
  }
  for (int code = 1; code <= kKeyMouseMoved; code++) {
    update_code(in, code);
  }
}

// The keyboard keys in their fixed order, then "any key".
void update_keyboard_keys(Engine& engine) {
  InputState& in = engine.ui->input;
  bool reading = in.keyboard_input != 0;
  bool any = false;
  for (const platform::VirtualKey& key : platform::kPolledKeys) {
    bool is_down = reading && down(in, key.code);
    update_key(in.keys[key.code], is_down);
    any = any || is_down;
  }
  update_key(in.keys[kKeyAny], any);
}

// A minimised window has no focus whatever the last activation said.
void clear_minimised_activity(Engine& engine) {
  if (!engine.platform.windows) {
    return;
  }
  for (WindowRecord& r : engine.ui->windows.records) {
    if (r.window != platform::kNoWindow && engine.platform.windows->status(r.window).minimised) {
      r.active = 0;
    }
  }
}

// The click guard: on activation the sub-windows and then the main window come to the front, so the
// main window ends on top.
void run_click_guard(Engine& engine) {
  InputState& in = engine.ui->input;
  if (in.click_guard >= 1 && in.click_guard < kClickGuardStart) {
    in.click_guard--;
    return;
  }
  if (in.click_guard != kClickGuardStart) {
    return;
  }
  if (engine.platform.windows) {
    for (int i : {2, 1, 0}) {
      platform::WindowId id = engine.ui->windows.records[static_cast<size_t>(i)].window;
      if (id != platform::kNoWindow) {
        engine.platform.windows->bring_to_front(id);
      }
    }
  }
  in.click_guard = kClickGuardStart - 1;
}

}  // namespace

void reset_input(InputState& input) {
  input.keys.fill(KeyEntry{});
  input.raw.fill(0);
}

void update_key(KeyEntry& key, bool is_down) {
  if (key.state == 0) {
    if (!is_down) {
      decrement(key.hold);
    } else {
      key.hold = 1;
      key.state = 2;
      increment(key.presses);
    }
  } else if (!is_down) {
    key.hold = -1;
    key.state = 0;
  } else {
    increment(key.hold);
  }
}

void poll_input(Engine& engine) {
  InputState& in = engine.ui->input;
  WindowState& ws = engine.ui->windows;
  in.active_window = -1;
  for (const WindowRecord& r : ws.records) {
    if (r.active == 1) {
      in.active_window = r.index;
      break;
    }
  }
  if (engine.platform.input) {
    // Read while no window is active too: a press made then must not count later.
    engine.platform.input->read_key_state(in.raw);
  }
  if (in.active_window < 0 || !engine.platform.input) {
    in.raw.fill(0);
    return;  // the mouse positions keep their last values
  }
  for (WindowRecord& r : ws.records) {
    if (r.window == platform::kNoWindow) {
      continue;
    }
    platform::CursorPoint p = engine.platform.input->cursor_position(r.window);
    r.mouse_x = p.x - in.picture_offset_x;
    r.mouse_y = p.y - in.picture_offset_y;
    r.outside = (r.mouse_x < 0 || r.mouse_y < 0 || r.mouse_x >= r.client_width ||
                 r.mouse_y >= r.client_height)
                    ? 1
                    : 0;
  }
}

void update_input(Engine& engine) {
  WindowState& ws = engine.ui->windows;
  update_mouse_keys(engine);
  ws.mouse_moved = 0;
  ws.wheel = 0;
  update_keyboard_keys(engine);
  update_cursor_auto_hide(engine);
  apply_cursor_action(engine);
  clear_minimised_activity(engine);
  if (engine.platform.clock) {
    update_pause(engine.frame_clock, *engine.platform.clock, ws.records[0].active != 0);
  }
  run_click_guard(engine);
}

void count_input_devices(Engine& engine) {
  int n = engine.platform.input ? engine.platform.input->joystick_count() : 0;
  engine.ui->input.joystick_count = n < 0 ? 0 : (n > kMaxJoysticks ? kMaxJoysticks : n);
}

int64_t key_number_code(int64_t key_number) {
  return key_number >= 0 && key_number < kKeyNumberCount ? key_number : -1;
}

int64_t key_number_hold(const InputState& input, int64_t key_number) {
  int64_t code = key_number_code(key_number);
  return code >= 0 ? input.keys[static_cast<size_t>(code)].hold : 0;
}

int64_t key_number_presses(const InputState& input, int64_t key_number) {
  int64_t code = key_number_code(key_number);
  return code >= 0 ? input.keys[static_cast<size_t>(code)].presses : 0;
}

}  // namespace mv
