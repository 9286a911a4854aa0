// The settings window on the desktop: the form drawn in an SDL window and fed its keys and clicks.
#pragma once

#include <cstdio>
#include <string>

namespace mv::settings {

// Shows the window for the game folder until OK, Cancel or its close box; OK writes the file.
// Returns the exit status: 0 closed (written or cancelled), 1 no window or the file failed.
int run_settings_window(const std::string& folder, std::FILE* err);

}  // namespace mv::settings
