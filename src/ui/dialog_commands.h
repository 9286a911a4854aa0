// The commands that reach the user or the desktop outside the picture (message box, input
// dialog, clipboard) and the small data commands beside them (CSV reading, the watch list).
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

int8_t command_clipboard_set(Engine& engine);  // 5
int8_t command_clipboard_get(Engine& engine);  // 6
int8_t command_csv_read(Engine& engine);       // 7
int8_t command_csv_count(Engine& engine);      // 8
int8_t command_watch_add(Engine& engine);      // 9
int8_t command_message_box(Engine& engine);    // 10

}  // namespace mv
