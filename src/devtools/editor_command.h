// How each known text editor is told to open a file at a line: the program and its argument list
// (never a command line for a shell to split).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct EditorCommand {
  std::string program;
  std::vector<std::string> arguments;
};

// `program` is what the desktop or the author's setting named (a path or a bare name); `path`
// the script's full native path. Editors not in the table get the path alone. Terminal editors
// (Vim, Emacs) run inside the desktop's terminal emulator.
EditorCommand editor_command(const std::string& program, const std::string& path, int line);

}  // namespace mv
