// Boxes and dialogs that reach the user outside the game picture. All texts are Shift-JIS; the
// backend converts them for display.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mv::platform {

enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxIcon { None, Information, Warning, Error, Question };
enum class BoxAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
  std::string caption;
  std::string text;
  BoxButtons buttons = BoxButtons::Ok;
  BoxIcon icon = BoxIcon::None;
  int default_button = 0;  // 0 the first button, 1 the second, 2 the third
  bool system_modal = false;
  // Above 0: a box without buttons that closes itself after this time (answered Ok).
  uint32_t close_after_ms = 0;
};

// A one-line text input with a prompt and an OK button. It cannot be dismissed any other way.
struct InputBoxRequest {
  std::string title;
  std::string prompt;
  std::string initial;
  int32_t max_length = 0;  // characters; 0: no limit
};

enum class EditButton { Absent, Disabled, Enabled };

struct ErrorDialogRequest {
  std::string title;
  std::string message;  // line breaks already CR LF
  EditButton edit = EditButton::Absent;
  std::function<void()> on_edit;  // called each time the edit button is pressed
  // The buttons' labels in the game's language; empty: the backend's own.
  std::string edit_label{};
  std::string close_label{};
  std::string copy_label{};  // the button that puts the whole message on the clipboard
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal; returns the button the user chose.
  virtual BoxAnswer message_box(const MessageBoxRequest& request) = 0;
  // Modal; returns when the user closes the dialog.
  virtual void error_dialog(const ErrorDialogRequest& request) = 0;
  // Modal; the entered text once the user presses OK. False when no dialog can be shown.
  virtual bool input_box(const InputBoxRequest& request, std::string& text) = 0;
  // Modal; the folder the user chose (a native path), or empty when none was chosen.
  virtual std::string choose_folder(const std::string& title, const std::string& initial) = 0;
  // Flashes the main window's taskbar entry `count` times (0: until the window is activated),
  // `interval_ms` apart (0: the desktop's own rate); as far as the desktop can.
  virtual void flash_taskbar(uint32_t count, uint32_t interval_ms) = 0;
};

}  // namespace mv::platform
