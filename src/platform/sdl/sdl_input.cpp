/*
 * Answers the engine's questions about keyboard, mouse and joysticks from SDL's current state,
 * while windows_ supplies the key map, the latched presses and each window's placement. Cursor
 * positions cross from window to picture coordinates here, and back when the cursor is moved.
 */
#include <algorithm>

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_x11_query.h"

namespace mv::platform {

namespace {

constexpr int kMaxJoysticks = 16;

}  // namespace

void SdlInput::read_key_state(std::array<uint8_t, 256>& state) {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  // Taking the presses empties the latch, so a second read before new events shows only what is
  // still held.
  fill_key_state(windows_.key_map(), keys, count, SDL_GetMouseState(nullptr, nullptr),
                 windows_.take_presses(), state);
}

CursorPoint SdlInput::cursor_position(WindowId window) {
  SDL_Window* w = windows_.sdl_window(window);
  if (w == nullptr) {
    return {};
  }
  int px = 0, py = 0;
  if (x11_pointer_in_window(w, px, py)) {
    // The server's own answer, inside the window or not.
  } else if (SDL_GetMouseFocus() == w) {
    SDL_GetMouseState(&px, &py);
  } else {
    // Outside the window: from the desktop position (where the system tells it).
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(w, &wx, &wy);
    // With the pointer at desktop x 500 and the window at 420, px is 80; left of the window it
    // turns negative.
    px = gx - wx;
    py = gy - wy;
  }
  CursorPoint p;
  window_to_picture(windows_.placement(window), px, py, p.x, p.y);
  return p;
}

void SdlInput::move_cursor(WindowId window, int x, int y) {
  if (SDL_Window* w = windows_.sdl_window(window)) {
    int px = 0, py = 0;
    picture_to_window(windows_.placement(window), x, y, px, py);
    SDL_WarpMouseInWindow(w, px, py);
  }
}

void SdlInput::show_cursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void SdlInput::set_cursor_shape(CursorShape shape) { windows_.set_cursor(shape); }

int SdlInput::joystick_count() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    return 0;
  }
  // SDL_NumJoysticks is negative on failure, which becomes 0; 20 devices would be reported as 16.
  int count = std::clamp(SDL_NumJoysticks(), 0, kMaxJoysticks);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  return count;
}

}  // namespace mv::platform
