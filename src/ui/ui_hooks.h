// What the rest of the engine calls back into windows and input for: the event pump and the
// main window's activity for the command loop, the mouse for the corner escape and the
// graphics commands, and the system variables of input.
#pragma once

namespace mv {

struct Engine;

void install_ui_hooks(Engine& engine);

}  // namespace mv
