// The menu commands.
#pragma once

#include <cstdint>

namespace mv {

// Declares four menu commands that share one signature: the engine in, an int8_t out.
struct Engine;

int8_t command_menu_set(Engine& engine);     // 47
int8_t command_menu_popup(Engine& engine);   // 48
int8_t command_menu_delete(Engine& engine);  // 49
int8_t command_menu_get(Engine& engine);     // 50

}  // namespace mv
