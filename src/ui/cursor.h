// The mouse cursor: shown, hidden or hidden while the keyboard is in use, and the CURSOR
// command. Visibility changes are queued as one pending action that the frame's input update
// applies, so several requests in one frame reach the system once.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

// Queues showing the cursor when it is hidden, and ends an auto-hide.
void request_cursor_show(Engine& engine);
// Queues hiding the cursor when it is shown.
void request_cursor_hide(Engine& engine);
// Hands the pending action to the system and clears it.
void apply_cursor_action(Engine& engine);
// Shows the cursor at once, as before a modal box.
void show_cursor_now(Engine& engine);

// The auto-hide step of the frame's update (after the keys were updated).
void update_cursor_auto_hide(Engine& engine);

int8_t command_cursor(Engine& engine);  // 54

}  // namespace mv
