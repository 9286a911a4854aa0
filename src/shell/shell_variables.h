// The system variables whose values the shell holds or reaches: the operating-system code, the
// DirectX version, the memory figures, the script-readable command-line arguments, the user's
// folders, the Direct3D renderer, the desktop, and the message window's two queues.
#pragma once

namespace mv {

struct Engine;

// Variables 2, 3, 5 to 7, 12, 13, 56, 57, 59, 60 to 62, 66 and 67.
void install_shell_variables(Engine& engine);

}  // namespace mv
