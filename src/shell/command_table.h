// The command table the engine runs: every row numbered and named, with each subsystem's
// handlers in their rows.
#pragma once

#include "script/command_table.h"

namespace mv {

CommandTable make_command_table();

}  // namespace mv
