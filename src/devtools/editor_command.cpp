#include "devtools/editor_command.h"


#include "common/sjis.h"

namespace mv {

namespace {

// How one editor takes the file and the line. Windows editors read their own command line, so
// a quoted path and the text glued to it form one argument: `"C:\a b.mvs"/12` is `C:\a b.mvs/12`.
enum class Form {
  JumpThenPath,        // /j12 PATH
  PathThenLFlag,       // PATH /l 12
  PathThenR,           // PATH /r12
  PathSlashLine,       // PATH/12
  PathThenJ,           // PATH /j12
  PathPlusLine,        // PATH+12
  CapitalJThenPath,    // -J12 PATH
  JlThenPath,          // /jl=12 PATH
  PathThenY,           // PATH -Y=12
  PlusLineThenPath,    // +12 PATH
  LineOptionThenPath,  // --line 12 PATH
  GotoPathColonLine,   // --goto PATH:12
  PathColonLine,       // PATH:12
  TerminalVim,         // a terminal running vim +12 PATH
  TerminalEmacs,       // a terminal running emacs -nw +12 PATH
};

struct EditorRow {
  const char* name;  // executable file name, compared ignoring case
  Form form;
};

const EditorRow kEditors[] = {
    {"apsaly.exe", Form::JumpThenPath},
    {"EmEditor.exe", Form::PathThenLFlag},
    {"Ginnie.exe", Form::PathThenR},
    {"GinnieFE.exe", Form::PathThenR},
    {"Jcref.exe", Form::PathThenR},
    {"JmEdit2.exe", Form::PathSlashLine},
    {"K2Editor.exe", Form::PathThenJ},
    {"MIW.exe", Form::PathPlusLine},
    {"oseditor2.exe", Form::JumpThenPath},
    {"otbedit.exe", Form::PathThenR},
    {"QXW32.exe", Form::CapitalJThenPath},
    {"tepa.exe", Form::JumpThenPath},
    {"TeraPad.exe", Form::JlThenPath},
    {"whinny.exe", Form::PathSlashLine},
    {"WZEDITOR.exe", Form::PathThenJ},
    {"sakura.exe", Form::PathThenY},
    {"hidemaru.exe", Form::JumpThenPath},
    // The editors authors use on Linux.
    {"code", Form::GotoPathColonLine},
    {"code-insiders", Form::GotoPathColonLine},
    {"codium", Form::GotoPathColonLine},
    {"kate", Form::LineOptionThenPath},
    {"kwrite", Form::LineOptionThenPath},
    {"gedit", Form::PlusLineThenPath},
    {"gnome-text-editor", Form::PlusLineThenPath},
    {"geany", Form::PlusLineThenPath},
    {"subl", Form::PathColonLine},
    {"sublime_text", Form::PathColonLine},
    {"vim", Form::TerminalVim},
    {"nvim", Form::TerminalVim},
    {"vi", Form::TerminalVim},
    {"emacs", Form::TerminalEmacs},
};

// The desktop's terminal emulator on Debian and its derivatives; it takes the program after -e.
constexpr const char* kTerminal = "x-terminal-emulator";

std::string file_name_of(const std::string& program) {
  size_t slash = program.find_last_of("/\\");
  return slash == std::string::npos ? program : program.substr(slash + 1);
}

const EditorRow* find_editor(const std::string& program) {
  const std::string name = file_name_of(program);
  for (const EditorRow& row : kEditors) {
    if (sjis_equal_ignore_case(name, row.name)) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

EditorCommand editor_command(const std::string& program, const std::string& path, int line) {
  const EditorRow* row = find_editor(program);
  if (row == nullptr) {
    return {program, {path}};
  }
  const std::string n = std::to_string(line);
  switch (row->form) {
    case Form::JumpThenPath:
      return {program, {"/j" + n, path}};
    case Form::PathThenLFlag:
      return {program, {path, "/l", n}};
    case Form::PathThenR:
      return {program, {path, "/r" + n}};
    case Form::PathSlashLine:
      return {program, {path + "/" + n}};
    case Form::PathThenJ:
      return {program, {path, "/j" + n}};
    case Form::PathPlusLine:
      return {program, {path + "+" + n}};
    case Form::CapitalJThenPath:
      return {program, {"-J" + n, path}};
    case Form::JlThenPath:
      return {program, {"/jl=" + n, path}};
    case Form::PathThenY:
      return {program, {path, "-Y=" + n}};
    case Form::PlusLineThenPath:
      return {program, {"+" + n, path}};
    case Form::LineOptionThenPath:
      return {program, {"--line", n, path}};
    case Form::GotoPathColonLine:
      return {program, {"--goto", path + ":" + n}};
    case Form::PathColonLine:
      return {program, {path + ":" + n}};
    case Form::TerminalVim:
      return {kTerminal, {"-e", program, "+" + n, path}};
    case Form::TerminalEmacs:
      return {kTerminal, {"-e", program, "-nw", "+" + n, path}};
  }
  return {program, {path}};
}

}  // namespace mv
