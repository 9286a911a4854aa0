/*
 * Opens the script of the last reported error in a text editor, at the reported line. open_editor
 * reads the file and line from the engine's error state, builds a native path, picks the program
 * from MORVEL_EDITOR or else from the desktop, and lets editor_command arrange the arguments
 * before the shell runs them. Once there is a file and a shell, each outcome reaches the
 * information log, and failures also go to a box.
 */
#include "devtools/editor_launch.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/engine.h"
#include "core/logs.h"
#include "devtools/editor_command.h"
#include "devtools/engine_text.h"
#include "platform/dialogs.h"
#include "platform/text_encoding.h"

namespace mv {

namespace {

namespace fs = std::filesystem;

// The script's full native path: its name as the compiler recorded it, below the game's folder
// unless the compiler was given a full path.
std::string script_path(const Engine& engine, const std::string& recorded) {
  std::string native;
  if (!platform::sjis_to_utf8(recorded, native)) {
    native = recorded;
  }
  // Done after the conversion because in Shift-JIS the byte of a backslash can be the second half
  // of a double-byte character.
  for (char& c : native) {
    if (c == '\\') {
      c = '/';
    }
  }
  if (fs::path(native).is_absolute()) {
    return native;
  }
  // With the folder /games/demo, the recorded name sub\..\a.mvs gives /games/demo/a.mvs.
  return (fs::path(engine.paths.executable_folder) / native).lexically_normal().string();
}

// A program named by the author exists when it is a file, or a file on PATH for a bare name.
bool program_exists(const std::string& program) {
  std::error_code ec;
  if (program.find('/') != std::string::npos) {
    return fs::is_regular_file(program, ec);
  }
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  size_t start = 0;
  // The test is <= so that the entry after the last colon gets its turn; start then becomes size +
  // 1 and ends the loop. Empty entries are skipped.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) {
      end = folders.size();
    }
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && fs::is_regular_file(fs::path(folder) / program, ec)) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

void tell_author(Engine& engine, const std::string& native_text) {
  // One conversion serves both the log and the box. The text goes through "%s", so a percent sign
  // in a path is not read as a format.
  const std::string text = engine_text(native_text);
  write_info_line(engine, "", "%s", text.c_str());
  if (engine.platform.dialogs) {
    platform::MessageBoxRequest box;
    box.caption = "MORVEL";
    box.text = text;
    box.icon = platform::BoxIcon::Warning;
    engine.platform.dialogs->message_box(box);
  }
}

// For messages only: arguments are not quoted, so a space inside a path looks like a separator.
// The shell gets the list itself.
std::string joined(const EditorCommand& command) {
  std::string out = command.program;
  for (const std::string& a : command.arguments) {
    out += ' ';
    out += a;
  }
  return out;
}

}  // namespace

void open_editor(Engine& engine) {
  const EditorTarget target = engine.errors.editor_target;
  if (target.file.empty() || !engine.platform.shell) {
    return;
  }
  const std::string path = script_path(engine, target.file);
  const char* setting = std::getenv("MORVEL_EDITOR");
  std::string program;
  if (setting != nullptr && *setting != '\0') {
    program = setting;
    // A wrong setting ends here instead of falling back to the desktop's program, so the author
    // learns of it.
    if (!program_exists(program)) {
      tell_author(engine, "MORVEL_EDITOR names the editor '" + program +
                              "', which is not installed; set it to an editor on PATH or to a "
                              "full path, or unset it to use the desktop's editor for scripts");
      return;
    }
  } else {
    program = engine.platform.shell->program_for(path);
    if (program.empty()) {
      tell_author(engine, "No program opens " + path +
                              "; set MORVEL_EDITOR to your text editor (for example code, kate "
                              "or gedit) or give .mvs files a default program on the desktop");
      return;
    }
  }
  const EditorCommand command = editor_command(program, path, target.line);
  std::string error;
  if (!engine.platform.shell->run(command.program, command.arguments, false, error)) {
    tell_author(engine, "The editor did not start (" + joined(command) + "): " + error +
                            "; check that it is installed or set MORVEL_EDITOR");
    return;
  }
  write_info_line(engine, "", "editor: %s", engine_text(joined(command)).c_str());
}

void install_editor_launch(Engine& engine) { engine.errors.open_editor = open_editor; }

}  // namespace mv
