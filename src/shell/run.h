// The whole life of the engine process: single instance, start-up, the main loop, shutdown and
// the relaunch the end command can ask for.
#pragma once

#include "shell/command_line.h"

namespace mv {

// Returns the process exit status.
int run_engine(const RunOptions& options);

}  // namespace mv
