#include "ui/ui_hooks.h"

#include "core/engine.h"
#include "ui/cursor.h"
#include "ui/input_variables.h"
#include "ui/ui_state.h"
#include "script/script_state.h"
#include "graphics/graphics_state.h"
#include "graphics/message_window.h"
#include "ui/input.h"

namespace mv {

namespace {

bool main_window_active(Engine& engine) { return engine.ui->windows.records[0].active != 0; }

// The window system reports the cursor over a window, not over the desktop; the main window's
// client area stands for the screen, which it is in full screen. In a window the corners are
// reached anywhere beyond the window's corners.
bool mouse_on_screen(Engine& engine, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  const WindowRecord& r = engine.ui->windows.records[0];
  if (r.window == platform::kNoWindow || !engine.platform.input) {
    return false;
  }
  platform::CursorPoint p = engine.platform.input->cursor_position(r.window);
  x = p.x;
  y = p.y;
  width = r.client_width;
  height = r.client_height;
  return true;
}

bool main_window_mouse(Engine& engine, int32_t& x, int32_t& y) {
  const WindowRecord& r = engine.ui->windows.records[0];
  if (r.window == platform::kNoWindow) {
    return false;
  }
  x = r.mouse_x;
  y = r.mouse_y;
  return true;
}

int64_t key_hold(Engine& engine, int64_t key_number) {
  return key_number_hold(engine.ui->input, key_number);
}

}  // namespace

void install_ui_hooks(Engine& engine) {
  CommandLoopHooks& hooks = engine.script->loop.hooks;
  hooks.main_window_active = main_window_active;
  hooks.mouse_on_screen = mouse_on_screen;
  engine.graphics->mouse_position = main_window_mouse;
  engine.message->key_hold = key_hold;
  engine.errors.show_cursor = show_cursor_now;
  install_input_variables(engine);
}

}  // namespace mv
