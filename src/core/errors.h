// Error reporting. Every failure the engine detects is reported by a six-digit code: the text is
// looked up (built-in, then the game's error text file, then a default), formatted with the
// caller's arguments, prefixed with the script file and line when a command failed, and shown in
// the error dialog. Only the first report of a run opens the dialog; later ones update the
// message. Every report is also appended to the information log. A halting report stops all
// further commands and frames.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_format.h"

namespace mv {

struct Engine;

struct ErrorText {
  int32_t code;
  std::string text;  // Shift-JIS printf-style format
};

// Where the author's editor should open: the script of the last report made with location.
struct EditorTarget {
  std::string file;  // empty: no file
  int32_t line = 1;
};

// The current script task's file and line, filled in by the script machine; false when no
// script task is current or the script list is not loaded.
using CurrentLocationFn = bool (*)(const Engine& engine, std::string& file, int32_t& line);

struct ErrorState {
  std::vector<ErrorText> table;  // from the game's error text file, searched in order
  std::string message;           // the last formatted report
  EditorTarget editor_target;
  bool dialog_shown = false;
  bool logged = false;  // the last report was appended to the information log
  uint32_t report_count = 0;   // reports made this run
  bool halting_report = false;  // one of them stopped the engine
  std::string dialog_title = "MORVEL Debug Info.";
  bool debug_mode = false;  // the configuration script's debug byte is 1: offer the edit button
  CurrentLocationFn current_location = nullptr;
  // Makes the mouse cursor visible before the dialog opens; filled in by the input subsystem.
  void (*show_cursor)(Engine& engine) = nullptr;
  // The error dialog's edit button: opens editor_target in the author's editor; filled in by the
  // developer tools.
  void (*open_editor)(Engine& engine) = nullptr;
};

// The composed format (prefix plus text) is cut to this many bytes, the message to kMessageLimit.
inline constexpr size_t kComposedFormatLimit = 1024;
inline constexpr size_t kMessageLimit = 4096;

// The four reporting calls. Commands and script checks use the *_in_script forms. `halt` 1 sets
// the halted flag. The caller then returns its own failure value.
void report_in_script(Engine& engine, int32_t code, int halt, std::initializer_list<FormatArg> args);
void report(Engine& engine, int32_t code, int halt, std::initializer_list<FormatArg> args);
void report_in_script(Engine& engine, int32_t code, int halt);
void report(Engine& engine, int32_t code, int halt);

// The text for a code: built-in texts win over the table; the default text when neither has it.
std::string_view lookup_error_text(const ErrorState& errors, int32_t code);

}  // namespace mv
