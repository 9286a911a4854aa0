// Scripted input for the headless backend: a small text file of timed actions, fed to the
// windows and the keyboard state frame by frame (docs/keys.md has the format and key names).
//
//   # comment
//   at 10 key press VK_RETURN
//   at 12 mouse 100 200 window 2
//   at 13 click left
//   at 40 close
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"
#include "platform/window_system.h"

namespace mv::platform {

enum class ScriptActionKind : uint8_t {
  KeyDown,     // a: key
  KeyUp,       // a: key
  Mouse,       // a, b: client position
  ButtonDown,  // a: button (1, 2, 4)
  ButtonUp,    // a: button
  Wheel,       // a: notches, positive away from the user
  Text,        // strings[0]
  Drop,        // strings
  Close,
  Activate,
  Deactivate,
  Minimise,
  Maximise,
  Restore,
  Resize,      // a, b: client size
  Raise,
  Quit,
  Answer,  // a: the BoxAnswer for the next message box
  Input,   // strings[0]: the text entered in the next input dialog
  Edit,    // the next error dialog's edit button is pressed once more before it closes
};

struct ScriptAction {
  uint32_t frame = 0;
  ScriptActionKind kind = ScriptActionKind::Quit;
  WindowId window = kNoWindow;  // kNoWindow: the first window still open
  int a = 0;
  int b = 0;
  std::vector<std::string> strings;  // UTF-8, as written
  int line = 0;
};

// Answers for dialogs, queued when their frame comes and taken by the next dialog shown.
struct ScriptedAnswers {
  std::deque<BoxAnswer> boxes;
  std::deque<std::string> inputs;  // UTF-8, as written
  int edit_presses = 0;            // for the next error dialog
};

// Limits that keep a damaged or hostile script from asking for absurd work.
inline constexpr size_t kMaxInputScriptBytes = 4u << 20;
inline constexpr uint32_t kMaxScriptFrame = 100000000;
inline constexpr int kMaxScriptCoordinate = 1000000;
inline constexpr int kMaxScriptWheel = 1000;
inline constexpr int kMaxScriptWindowSize = 16384;
inline constexpr size_t kMaxScriptString = 4096;

// Parses a whole script into actions ordered by frame (lines of one frame keep their order).
// `click` and `key press` become a down at their frame and an up at the next. On failure the
// error names the file, the line and what was wrong, and `actions` is left empty.
bool parse_input_script(std::string_view text, std::string_view file_name,
                        std::vector<ScriptAction>& actions, std::string& error);
bool load_input_script(const std::string& path, std::vector<ScriptAction>& actions,
                       std::string& error);

}  // namespace mv::platform
