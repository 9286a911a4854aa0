// The tray icon: TRAY_ICON's picture, tip and menu, and the clicks the icon receives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

struct Engine;

// The tip is cut to this many bytes.
inline constexpr size_t kTrayTipBytes = 63;

struct TrayState {
  bool shown = false;
  bool probed = false;  // the desktop's tray was looked for
  std::string tip;            // Shift-JIS
  std::vector<uint8_t> icon;  // 16 x 16 pixels; empty for the program's icon
};

int8_t command_tray_icon(Engine& engine);  // 81

// Frame tick: a click on the icon brings the main window forward; a right click asks for the
// tray menu at the cursor.
void serve_tray_clicks(Engine& engine);

// The main window goes: so does a shown icon.
void remove_tray_icon(Engine& engine);

}  // namespace mv
