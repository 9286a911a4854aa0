// The system variables whose values the shell holds or reaches: the operating-system code, the
// script-readable command-line arguments, the desktop, and the message window's two queues.
#pragma once

namespace mv {

struct Engine;

// Variables 2, 12, 13, 60 to 62, 66 and 67.
void install_shell_variables(Engine& engine);

}  // namespace mv
