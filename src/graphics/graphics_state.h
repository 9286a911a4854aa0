// The state of the graphics subsystem held by the engine.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mv {

struct Engine;

// Extension codes tried in order when a media name has none: pictures 1 ".bmp", 2 ".png",
// 3 ".jpg", 4 ".gif", 5 ".avi"; sounds 1 ".wav", 2 ".ogg". Other codes are skipped. The
// configuration script replaces the defaults.
struct ExtensionOrder {
  std::array<uint8_t, 5> picture = {1, 2, 3, 4, 5};
  std::array<uint8_t, 2> sound = {1, 2};
};

// The script name of the command being run, for reports that name it; set by the script machine.
using CurrentCommandNameFn = std::string_view (*)(const Engine& engine);

struct GraphicsState {
  ExtensionOrder extension_order;
  CurrentCommandNameFn current_command_name = nullptr;
  // Pixel buffer allocations left before they fail; negative means no limit. Lets tests reach the
  // out-of-memory paths.
  int64_t pixel_allocations_left = -1;
};

}  // namespace mv
