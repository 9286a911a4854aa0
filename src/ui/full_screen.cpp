/*
 * Switches the main window in and out of full screen and picks the display size for it.
 * prepare_full_screen has to run first, since it records whether full screen is available and the
 * desktop's colour depth. toggle_full_screen goes through set_full_screen, which checks the state
 * and calls enter; that chooses a size, looks for a matching display mode and falls back to
 * scaling over the desktop. The outcome is kept in the shared WindowState.
 */
#include "ui/full_screen.h"

#include <climits>
#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "core/logs.h"
#include "files/engine_settings.h"
#include "graphics/display_object.h"
#include "graphics/graphics_state.h"
#include "ui/ui_state.h"

namespace mv {

namespace {

constexpr int32_t kErrModeRefused = 105210;
constexpr size_t kModesLooked = 10000;
constexpr uint8_t kOptionNoAltEnter = 1;

// The change-resolution setting is the display-mode flag of the settings file (word 6).
bool change_resolution(const Engine& engine) {
  // Counts as off when no settings are loaded.
  return engine.settings && engine.settings->input_presentation == 1;
}

void redraw_main_root(Engine& engine) {
  if (DisplayObject* root = display_object(engine.graphics->windows[0].root)) {
    invalidate_all(*root);
  }
}

const platform::DisplayMode* find_mode(const std::vector<platform::DisplayMode>& modes,
                                       int32_t width, int32_t height, int32_t depth) {
  for (const platform::DisplayMode& m : modes) {
    if (m.width == width && m.height == height && m.bits_per_pixel == depth) {
      return &m;
    }
  }
  return nullptr;
}

// Relies on set_full_screen having checked the window and the platform's window system, and having
// set ws.full_screen already. Returns 1 on success, -1 when refused.
int enter(Engine& engine) {
  WindowState& ws = engine.ui->windows;
  WindowRecord& r = ws.records[0];
  platform::WindowSystem& windows = *engine.platform.windows;
  const platform::DesktopInfo desktop = windows.desktop();
  const std::vector<platform::DisplayMode> modes = windows.display_modes();
  choose_full_screen_size(desktop, modes, r.client_width, r.client_height,
                          change_resolution(engine), ws.full_screen_width,
                          ws.full_screen_height);
  // The match must be exact, with the depth saved by prepare_full_screen. The lookup also runs
  // when the size is just the client size, so a listed mode of that size is used even with
  // change-resolution off.
  const platform::DisplayMode* mode =
      find_mode(modes, ws.full_screen_width, ws.full_screen_height, ws.desktop_depth);
  std::string error;
  if (mode == nullptr) {
    // Desktops that cannot switch their mode (most of them today) still get full screen: the
    // picture is scaled over the desktop as it is. That is no fault to stop the player for.
    write_info_line(engine, "",
                    "the display has no %dx%d mode: the picture is scaled over the desktop",
                    ws.full_screen_width, ws.full_screen_height);
    if (windows.enter_full_screen(r.window, nullptr, error)) {
      return 1;
    }
  } else if (windows.enter_full_screen(r.window, mode, error)) {
    return 1;
  }
  write_info_line(engine, "", "full screen of %dx%d was refused: %s", ws.full_screen_width,
                  ws.full_screen_height, error.c_str());
  // Takes back the flag set before the call; otherwise the next request for full screen would be
  // seen as already fulfilled.
  ws.full_screen = 0;
  windows.leave_full_screen(r.window);
  report(engine, kErrModeRefused, 0);
  return -1;
}

}  // namespace

void choose_full_screen_size(const platform::DesktopInfo& desktop,
                             const std::vector<platform::DisplayMode>& modes, int32_t client_width,
                             int32_t client_height, bool change_resolution_on, int32_t& width,
                             int32_t& height) {
  // The client size stands unless a fitting mode is found below.
  width = client_width;
  height = client_height;
  if (!change_resolution_on || desktop.width <= 0 || desktop.height <= 0) {
    return;
  }
  // Whole thousandths, in 64 bits so the product cannot overflow. 1920x1080 and 1280x720 both give
  // 1777 and match; 1366x768 gives 1778 and does not.
  const int64_t ratio = int64_t{desktop.width} * 1000 / desktop.height;
  int32_t best_width = INT32_MAX;
  int32_t best_height = INT32_MAX;
  for (size_t i = 0; i < modes.size() && i < kModesLooked; i++) {
    const platform::DisplayMode& m = modes[i];
    // The size checks come first because the ratio divides by the height.
    if (m.width <= 0 || m.height <= 0 || int64_t{m.width} * 1000 / m.height != ratio ||
        m.width < client_width || m.height < client_height ||
        m.bits_per_pixel != desktop.bits_per_pixel) {
      continue;
    }
    // For a 1024x600 picture on a 1920x1080 desktop, a list of 1920x1080 and 1280x720 ends with
    // 1280x720; a mode of equal size does not replace the earlier one.
    if (m.width < best_width && m.height < best_height) {
      best_width = m.width;
      best_height = m.height;
    }
  }
  if (best_width != INT32_MAX) {
    width = best_width;
    height = best_height;
  }
}

int set_full_screen(Engine& engine, int mode) {
  WindowState& ws = engine.ui->windows;
  // Any mode other than 1 means leaving.
  const uint8_t wanted = mode == 1 ? 1 : 0;
  const WindowRecord& r = ws.records[0];
  if (ws.full_screen == wanted || r.window == platform::kNoWindow || !engine.platform.windows) {
    return 0;
  }
  // Blocks entering alone; leaving stays possible whatever the availability.
  if (wanted == 1 && !ws.full_screen_available) {
    return 0;
  }
  // Set before enter, which clears it again on refusal; setting it afterwards would overwrite
  // that.
  ws.full_screen = wanted;
  int result = 1;
  if (wanted == 1) {
    result = enter(engine);
  } else {
    engine.platform.windows->leave_full_screen(r.window);
  }
  // Runs after a refusal as well, since the window may have been touched by the attempt.
  redraw_main_root(engine);
  return result;
}

void prepare_full_screen(Engine& engine) {
  WindowState& ws = engine.ui->windows;
  ws.full_screen_available = !engine.paths.screen_saver_mode && engine.platform.windows &&
                             ws.records[0].window != platform::kNoWindow;
  if (engine.platform.windows) {
    ws.desktop_depth = engine.platform.windows->desktop().bits_per_pixel;
  }
}

void toggle_full_screen(Engine& engine) {
  WindowState& ws = engine.ui->windows;
  if (ws.records[0].option == kOptionNoAltEnter) {
    return;
  }
  // Availability is left to set_full_screen, which then returns 0 and changes nothing.
  set_full_screen(engine, ws.full_screen == 1 ? 0 : 1);
}

}  // namespace mv
