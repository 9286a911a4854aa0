// WINDOW_SET, WINDOW_HIDE and WINDOW_GET: scripts open, place, shape and read the four windows.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

int8_t command_window_set(Engine& engine);   // 87
int8_t command_window_hide(Engine& engine);  // 88
int8_t command_window_get(Engine& engine);   // 89

}  // namespace mv
