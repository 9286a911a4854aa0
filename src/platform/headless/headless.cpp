#include "platform/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/text_encoding.h"

namespace mv::platform {

namespace {

uint32_t steady_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::vector<BoxAnswer> answers_of(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::OkCancel:
      return {BoxAnswer::Ok, BoxAnswer::Cancel};
    case BoxButtons::YesNo:
      return {BoxAnswer::Yes, BoxAnswer::No};
    case BoxButtons::YesNoCancel:
      return {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Cancel};
    case BoxButtons::Ok:
      break;
  }
  return {BoxAnswer::Ok};
}

BoxAnswer default_answer(const MessageBoxRequest& request) {
  std::vector<BoxAnswer> answers = answers_of(request.buttons);
  size_t i = static_cast<size_t>(request.default_button);
  return request.default_button >= 0 && i < answers.size() ? answers[i] : answers.front();
}

}  // namespace

HeadlessClock::HeadlessClock(bool real, uint32_t start_ms) : real_(real), virtual_ms_(start_ms) {
  if (real_) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (localtime_r(&now, &tm) != nullptr) {
      wall_ = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }
  }
}

uint32_t HeadlessClock::now_ms() { return real_ ? steady_ms() : virtual_ms_; }

void HeadlessClock::sleep_ms(uint32_t ms) {
  if (real_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  } else {
    virtual_ms_ += ms;
  }
}

WallTime HeadlessClock::wall_time() { return wall_; }

BoxAnswer HeadlessDialogs::message_box(const MessageBoxRequest& request) {
  BoxAnswer answer = policy ? policy(request) : default_answer(request);
  // A scripted answer counts when the box has that button; otherwise it waits for the next box.
  if (!answers->boxes.empty()) {
    std::vector<BoxAnswer> offered = answers_of(request.buttons);
    if (std::find(offered.begin(), offered.end(), answers->boxes.front()) != offered.end()) {
      answer = answers->boxes.front();
      answers->boxes.pop_front();
    }
  }
  records.push_back(
      {DialogRecord::Kind::MessageBox, request.caption, request.text, answer, EditButton::Absent});
  return answer;
}

void HeadlessDialogs::error_dialog(const ErrorDialogRequest& request) {
  records.push_back({DialogRecord::Kind::ErrorDialog, request.title, request.message, BoxAnswer::Ok,
                     request.edit});
  if (request.edit == EditButton::Enabled && request.on_edit) {
    for (int i = 0; i < edit_presses; i++) {
      request.on_edit();
    }
  }
}

bool HeadlessDialogs::input_box(const InputBoxRequest& request, std::string& text) {
  text = request.initial;  // OK pressed at once
  if (!answers->inputs.empty()) {
    utf8_to_sjis(answers->inputs.front(), text);
    answers->inputs.pop_front();
  }
  records.push_back({DialogRecord::Kind::InputBox, request.title, request.prompt, BoxAnswer::Ok,
                     EditButton::Absent});
  return true;
}

std::string HeadlessDialogs::choose_folder(const std::string& title, const std::string& initial) {
  records.push_back({DialogRecord::Kind::FolderChooser, title, initial, BoxAnswer::Ok,
                     EditButton::Absent});
  if (answers->inputs.empty()) {
    return "";
  }
  std::string chosen = answers->inputs.front();
  answers->inputs.pop_front();
  return chosen;
}

Platform make_headless_platform(bool real_clock) {
  Platform p;
  std::string unused;
  PlatformOptions options;
  options.real_clock = real_clock;
  make_headless_platform(options, p, unused);
  return p;
}

bool make_headless_platform(const PlatformOptions& options, Platform& platform,
                            std::string& error) {
  std::vector<ScriptAction> script;
  if (!options.input_script.empty() && !load_input_script(options.input_script, script, error)) {
    return false;
  }
  auto instance = std::make_unique<InstanceGuard>(options.runtime_folder);
  auto windows = std::make_unique<HeadlessWindows>(instance.get());
  windows->set_script(std::move(script));
  platform.backend = "headless";
  platform.clock = std::make_unique<HeadlessClock>(options.real_clock);
  auto dialogs = std::make_unique<HeadlessDialogs>();
  dialogs->answers = windows->answers;
  platform.dialogs = std::move(dialogs);
  platform.clipboard = std::make_unique<MemoryClipboard>();
  platform.shell = std::make_unique<RecordingShell>();
  platform.registry = std::make_unique<Registry>();
  platform.instance = std::move(instance);
  platform.input = std::make_unique<HeadlessInput>(*windows);
  platform.windows = std::move(windows);
  return true;
}

}  // namespace mv::platform
