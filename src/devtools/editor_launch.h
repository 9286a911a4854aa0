// The error dialog's edit button: opens the script of the last report at its line in the
// author's editor.
#pragma once

namespace mv {

struct Engine;

// The editor is the program named by the MORVEL_EDITOR environment variable, else the one the
// desktop opens the script with. A missing program or a failed start is shown in a box.
void open_editor(Engine& engine);

// Connects the error dialog's edit button to open_editor.
void install_editor_launch(Engine& engine);

}  // namespace mv
