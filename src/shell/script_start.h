// Bringing up the script machine: the object-tree roots with the SYSTEM task, and the compiled
// scripts with SYSTEM pointed at its start label. Start-up calls these in its order; tests call
// them to run compiled programs without a window.
#pragma once

namespace mv {

struct Engine;

// The four tree roots and the task records of SYSTEM and the unnamed task group. False after
// reporting.
bool create_system_task(Engine& engine);

// Loads every compiled file but the configuration script, and points SYSTEM at "SYSTEM_START".
// False after reporting.
bool load_game_scripts(Engine& engine);

// One frame's command passes: a pass over the task tree, repeated while a command asks for
// another pass in the same frame. Returns true when the engine is halted.
bool run_command_passes(Engine& engine);

}  // namespace mv
