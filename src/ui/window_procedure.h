// The window procedure: what the engine does with each event the window system reports.
#pragma once

#include "platform/window_system.h"

namespace mv {

struct Engine;

// Handles one event. Events of windows the engine has no record of are ignored.
void handle_window_event(Engine& engine, const platform::Event& event);

// Takes every waiting event and handles it; false once the program must quit. Called once per
// main-loop pass and by loops that wait inside a command.
bool pump_window_events(Engine& engine);

}  // namespace mv
