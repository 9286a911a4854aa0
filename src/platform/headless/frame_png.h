// Writes a frame (blue, green, red, unused bytes) as an 8-bit RGB PNG file, for the headless
// backend's dumps.
#pragma once

#include <string>

#include "platform/window_system.h"

namespace mv::platform {

bool write_frame_png(const std::string& path, const FrameView& frame, std::string& error);

}  // namespace mv::platform
