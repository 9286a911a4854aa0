// The deterministic backend: a virtual clock, dialogs answered by a policy (every one recorded),
// windows as records with scripted input (headless_windows.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_windows.h"
#include "platform/platform.h"

namespace mv::platform {

// The calendar time a virtual clock starts from, unless a start is given.
inline constexpr WallTime kVirtualClockStart{2000, 1, 1, 0, 0, 0};

// Virtual milliseconds that advance only by sleep (or, with `real`, the process's steady clock).
// The calendar time follows the same clock: on the virtual one it starts at a fixed time and
// moves with the virtual milliseconds, so runs stay repeatable; on the real one it is the
// system's local time.
class HeadlessClock final : public Clock {
 public:
  explicit HeadlessClock(bool real = false, uint32_t start_ms = 0);
  uint32_t now_ms() override;
  void sleep_ms(uint32_t ms) override;
  WallTime wall_time() override;

  void advance(uint32_t ms) {
    virtual_ms_ += ms;
    elapsed_ms_ += ms;
  }
  // The calendar time now, moving on from here with the virtual clock.
  void set_wall_time(const WallTime& t);

 private:
  bool real_;
  uint32_t virtual_ms_;
  uint64_t elapsed_ms_ = 0;  // virtual time slept, never wrapping
  WallTime wall_ = kVirtualClockStart;
  uint64_t wall_set_at_ms_ = 0;  // elapsed_ms_ when wall_ was set
};

struct DialogRecord {
  enum class Kind { MessageBox, ErrorDialog, InputBox, FolderChooser, TaskbarFlash } kind;
  std::string caption;  // message box caption or error dialog title
  std::string text;
  BoxAnswer answer = BoxAnswer::Ok;
  EditButton edit = EditButton::Absent;
  uint32_t close_after_ms = 0;  // a self-closing box
  uint32_t flash_count = 0;     // a taskbar flash
  uint32_t flash_interval_ms = 0;
  std::string edit_label{};  // error dialog: the buttons' labels
  std::string close_label{};
  std::string copy_label{};
};

class HeadlessDialogs final : public Dialogs {
 public:
  BoxAnswer message_box(const MessageBoxRequest& request) override;
  void error_dialog(const ErrorDialogRequest& request) override;
  bool input_box(const InputBoxRequest& request, std::string& text) override;
  // Answered by the input script's next `input` text, or none.
  std::string choose_folder(const std::string& title, const std::string& initial) override;
  void flash_taskbar(uint32_t count, uint32_t interval_ms) override;

  // Chooses the answer of each message box when the input script gave none; by default the
  // default button, as Enter would.
  std::function<BoxAnswer(const MessageBoxRequest&)> policy;
  // The input script's answers (`answer`, `input`), taken in order by the boxes shown.
  std::shared_ptr<ScriptedAnswers> answers = std::make_shared<ScriptedAnswers>();
  // How many times the edit button is pressed before an error dialog is closed, besides the
  // input script's `answer edit` lines.
  int edit_presses = 0;
  std::vector<DialogRecord> records;
  // Every box and dialog is also written here (UTF-8, with its title) when set.
  std::FILE* echo = nullptr;
};

// Every headless part, with no input script; the instance guard uses the user's runtime folder.
Platform make_headless_platform(bool real_clock = false);
// The same for PlatformOptions (the input script is loaded; false with the reason if it is bad).
bool make_headless_platform(const PlatformOptions& options, Platform& platform, std::string& error);

}  // namespace mv::platform
