// The save-data commands: 68 SAVE_DATA prepares slots and writes them to a save file, 40
// LOAD_DATA reads one slot back into a variable or a new image object, 69 SAVE_PENDING_CLEAR
// forgets the prepared slots. Argument ids are those of the command catalog.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

int8_t command_load_data(Engine& engine);           // 40
int8_t command_save_data(Engine& engine);           // 68
int8_t command_save_pending_clear(Engine& engine);  // 69

}  // namespace mv
