/*
 * Turns the stored error state into one request for the platform's error dialog. The message is
 * converted for display, the edit button's state follows debug mode and the editor target, and the
 * labels follow the language of the error texts. Nothing here changes the error state, so a report
 * has to store its message and target before it asks for the dialog.
 */
#include "core/error_dialog.h"

#include "common/sjis.h"
#include "core/engine.h"

namespace mv {

namespace {

// "編集(&E)", "終了(&X)"
constexpr char kEditLabel[] = "\x95\xD2\x8FW(&E)";
constexpr char kCloseLabel[] = "\x8FI\x97\xB9(&X)";
constexpr char kCopyLabel[] = "\x83R\x83s\x81[(&C)";  // "コピー(&C)"
constexpr char kEnglishEditLabel[] = "&Edit";
constexpr char kEnglishCloseLabel[] = "E&xit";
constexpr char kEnglishCopyLabel[] = "&Copy";

}  // namespace

std::string error_dialog_text(std::string_view message) {
  constexpr size_t kLimit = 2048;
  std::string out;
  for (size_t i = 0; i < message.size();) {
    size_t n = sjis_char_size(message, i);
    std::string_view piece = message[i] == '\n' ? std::string_view("\r\n") : message.substr(i, n);
    // Whole characters are measured as they will be written, so the cut splits neither a
    // double-byte character nor a CR LF: with 2047 bytes out, a line feed needs two and ends the
    // text.
    if (out.size() + piece.size() > kLimit) {
      break;
    }
    out.append(piece);
    i += n;
  }
  return out;
}

// The compiler writes the game's error texts in its language: Japanese texts always hold
// double-byte characters, English ones none.
bool english_game(const ErrorState& errors) {
  // The loop below would pass an empty table as English.
  if (errors.table.empty()) {
    return false;
  }
  for (const ErrorText& e : errors.table) {
    for (char c : e.text) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        return false;
      }
    }
  }
  return true;
}

void show_error_dialog(Engine& engine) {
  const ErrorState& errors = engine.errors;
  platform::ErrorDialogRequest request;
  request.title = errors.dialog_title;
  request.message = error_dialog_text(errors.message);
  if (!errors.debug_mode) {
    request.edit = platform::EditButton::Absent;
  } else if (errors.editor_target.file.empty()) {
    request.edit = platform::EditButton::Disabled;
  } else {
    request.edit = platform::EditButton::Enabled;
  }
  const bool english = english_game(errors);
  request.edit_label = english ? kEnglishEditLabel : kEditLabel;
  request.close_label = english ? kEnglishCloseLabel : kCloseLabel;
  request.copy_label = english ? kEnglishCopyLabel : kCopyLabel;
  if (errors.open_editor != nullptr) {
    // Capturing the engine by reference is enough because the dialog is modal.
    request.on_edit = [&engine] { engine.errors.open_editor(engine); };
  }
  if (engine.platform.dialogs) {
    engine.platform.dialogs->error_dialog(request);
  }
}

}  // namespace mv
