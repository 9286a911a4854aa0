// The engine's menus: the three tables (the window's bar, the popup menu, the tray menu), the
// open session, the request the frame tick serves, the full-screen menu-bar strip and the tray.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "ui/menu_build.h"
#include "ui/menu_layout.h"
#include "ui/menu_session.h"
#include "ui/menu_tray.h"

namespace mv {

inline constexpr int32_t kBarTable = 0;
inline constexpr int32_t kPopupTable = 1;
inline constexpr int32_t kTrayTable = 2;

// A popup waiting for the frame tick: 1 from MENU_POPUP, 2 from the tray icon.
struct MenuRequest {
  int32_t kind = 0;  // 0 none
  int32_t x = 0;     // picture pixels of the main window
  int32_t y = 0;
};

// The strip that shows the main window's menu in full screen.
struct MenuBarWindow {
  bool registered = false;  // made at start-up; without it full screen shows no menu
  bool shown = false;
};

struct MenuState {
  std::array<MenuTable, 3> tables;
  int32_t bar_window = -1;        // the window whose bar table 0 is; -1 none
  std::vector<MenuRect> bar_items;  // table 0's items along the bar
  MenuSession session;
  MenuRequest request;
  MenuBarWindow bar_strip;
  // The menus or the text box changed: the window's last frame is shown again with them.
  bool redraw = false;
  int32_t face = -1;    // the font the menus are drawn with; chosen at first use
  int32_t text_below = -1;  // rows its descenders reach under a text cell; -1 not yet measured
  TrayState tray;
  DisplayObject overlay;  // the frame with the menus drawn over it
  DisplayObject strip_picture;  // full screen: the strip and its menus, at the screen's size
  int32_t pointer_y = -1;  // full screen: the mouse's screen row from its last event; -1 none
  DisplayObject box_picture;  // the text box, drawn before it is copied over the frame
};

}  // namespace mv
