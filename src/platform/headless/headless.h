// The deterministic backend: a virtual clock and dialogs answered by a policy, every one recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace mv::platform {

// Virtual milliseconds that advance only by sleep (or, with `real`, the process's steady clock).
class HeadlessClock final : public Clock {
 public:
  explicit HeadlessClock(bool real = false, uint32_t start_ms = 0);
  uint32_t now_ms() override;
  void sleep_ms(uint32_t ms) override;
  WallTime wall_time() override;

  void advance(uint32_t ms) { virtual_ms_ += ms; }
  void set_wall_time(const WallTime& t) { wall_ = t; }

 private:
  bool real_;
  uint32_t virtual_ms_;
  WallTime wall_;
};

struct DialogRecord {
  enum class Kind { MessageBox, ErrorDialog } kind;
  std::string caption;  // message box caption or error dialog title
  std::string text;
  BoxAnswer answer = BoxAnswer::Ok;
  EditButton edit = EditButton::Absent;
};

class HeadlessDialogs final : public Dialogs {
 public:
  BoxAnswer message_box(const MessageBoxRequest& request) override;
  void error_dialog(const ErrorDialogRequest& request) override;

  // Chooses the answer of each message box; by default the first button (Ok or Yes).
  std::function<BoxAnswer(const MessageBoxRequest&)> policy;
  // How many times the edit button is pressed before an error dialog is closed.
  int edit_presses = 0;
  std::vector<DialogRecord> records;
};

Platform make_headless_platform(bool real_clock = false);

}  // namespace mv::platform
