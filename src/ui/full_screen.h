// Full screen of the main window: the display size chosen for it, the switch in and out, and the
// Alt+Enter toggle players expect.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system.h"

namespace mv {

struct Engine;

// The display size for a picture of client_width x client_height. With change_resolution, the
// smallest listed mode of the desktop's aspect ratio (width x 1000 / height) and colour depth
// that holds the picture; the client size when there is none, or without change_resolution.
void choose_full_screen_size(const platform::DesktopInfo& desktop,
                             const std::vector<platform::DisplayMode>& modes, int32_t client_width,
                             int32_t client_height, bool change_resolution, int32_t& width,
                             int32_t& height);

// Mode 1 enters full screen, 0 leaves it. 1 when the mode changed, 0 when it already was the
// requested one, -1 when full screen could not be entered (reported; the window stays as it was).
// A display without a mode of the chosen size is reported too, and the picture then fills the
// desktop scaled.
int set_full_screen(Engine& engine, int mode);

// Start-up: full screen is possible only outside screen-saver mode and with a main window.
void prepare_full_screen(Engine& engine);

// Alt+Enter: switches the main window unless the game keeps it from doing so (option byte 1) or
// full screen is unavailable.
void toggle_full_screen(Engine& engine);

}  // namespace mv
