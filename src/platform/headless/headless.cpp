/*
 * Builds a platform that runs without a display, and supplies its clock and dialogs. The clock
 * either follows the steady clock or moves only when told to sleep or advance. Dialogs return at
 * once, with an answer from the input script, a policy or the default button, and leave a record
 * of what was asked. The script is played by the windows object, which shares one answer store
 * with the dialogs: script lines fill it and dialogs empty it.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/dialog_text.h"
#include "platform/text_encoding.h"

namespace mv::platform {

namespace {

// The cast keeps the low 32 bits, so the value wraps after about 49.7 days; unsigned differences
// between two readings stay right across one wrap.
uint32_t steady_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The order matters: default_button is an index into this list.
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

// An index outside the list falls back to the first button: for YesNo, 1 gives No, while 2 or -1
// gives Yes.
BoxAnswer default_answer(const MessageBoxRequest& request) {
  std::vector<BoxAnswer> answers = answers_of(request.buttons);
  size_t i = static_cast<size_t>(request.default_button);
  return request.default_button >= 0 && i < answers.size() ? answers[i] : answers.front();
}

}  // namespace

HeadlessClock::HeadlessClock(bool real, uint32_t start_ms)
    : real_(real), virtual_ms_(start_ms) {}

// Noting the elapsed time makes wall_time count only what passes after this call. The 64-bit
// counter is used because virtual_ms_ can wrap.
void HeadlessClock::set_wall_time(const WallTime& t) {
  wall_ = t;
  wall_set_at_ms_ = elapsed_ms_;
}

uint32_t HeadlessClock::now_ms() { return real_ ? steady_ms() : virtual_ms_; }

void HeadlessClock::sleep_ms(uint32_t ms) {
  if (real_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  } else {
    advance(ms);
  }
}

WallTime HeadlessClock::wall_time() {
  if (real_) {
    return local_time_now();
  }
  // The milliseconds run on with the virtual clock and carry into the seconds.
  const uint64_t ms = static_cast<uint64_t>(wall_.millisecond) + (elapsed_ms_ - wall_set_at_ms_);
  // With wall_ at 900 ms and 1250 ms slept since, ms is 2150: two seconds are added and 150 ms
  // remain.
  WallTime t = add_seconds(wall_, static_cast<int64_t>(ms / 1000));
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

namespace {

void echo_dialog(std::FILE* echo, const std::string& caption, const std::string& text) {
  if (echo != nullptr) {
    std::fputs(dialog_terminal_text(caption, text).c_str(), echo);
    // Flushed at once so that the text is out before the program goes on.
    std::fflush(echo);
  }
}

}  // namespace

BoxAnswer HeadlessDialogs::message_box(const MessageBoxRequest& request) {
  echo_dialog(echo, request.caption, request.text);
  if (request.close_after_ms > 0) {  // it closes itself: no scripted answer is used up
    records.push_back({DialogRecord::Kind::MessageBox, request.caption, request.text, BoxAnswer::Ok,
                       EditButton::Absent, request.close_after_ms});
    return BoxAnswer::Ok;
  }
  // The policy is asked even when a scripted answer then replaces its choice.
  BoxAnswer answer = policy ? policy(request) : default_answer(request);
  // A scripted answer counts when the box has that button; otherwise it waits for the next box.
  if (!answers->boxes.empty()) {
    std::vector<BoxAnswer> offered = answers_of(request.buttons);
    // Only the front answer is looked at: a waiting Yes stays put through an OkCancel box, and
    // holds back the answers queued behind it.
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
  echo_dialog(echo, request.title, request.message);
  DialogRecord record{DialogRecord::Kind::ErrorDialog, request.title, request.message,
                      BoxAnswer::Ok, request.edit};
  record.edit_label = request.edit_label;
  record.close_label = request.close_label;
  record.copy_label = request.copy_label;
  records.push_back(record);
  const int presses = edit_presses + answers->edit_presses;
  // Scripted presses are used up by this dialog even if its edit button is not enabled, while the
  // edit_presses member applies to each error dialog. Clearing before the callbacks keeps a dialog
  // opened from on_edit from counting them again.
  answers->edit_presses = 0;
  if (request.edit == EditButton::Enabled && request.on_edit) {
    for (int i = 0; i < presses; i++) {
      request.on_edit();
    }
  }
}

bool HeadlessDialogs::input_box(const InputBoxRequest& request, std::string& text) {
  echo_dialog(echo, request.title, request.prompt);
  text = request.initial;  // OK pressed at once
  if (!answers->inputs.empty()) {
    // Script text is UTF-8 and the caller's text is Shift JIS.
    utf8_to_sjis(answers->inputs.front(), text);
    answers->inputs.pop_front();
  }
  records.push_back({DialogRecord::Kind::InputBox, request.title, request.prompt, BoxAnswer::Ok,
                     EditButton::Absent});
  return true;
}

std::string HeadlessDialogs::choose_folder(const std::string& title, const std::string& initial) {
  // The record keeps the initial folder as its text. Unlike the boxes above, this is not echoed.
  records.push_back({DialogRecord::Kind::FolderChooser, title, initial, BoxAnswer::Ok,
                     EditButton::Absent});
  if (answers->inputs.empty()) {
    // An empty string means that no folder was chosen.
    return "";
  }
  // Takes from the same queue as input_box, so script inputs must follow the order in which the
  // two are shown; here the text is returned unconverted.
  std::string chosen = answers->inputs.front();
  answers->inputs.pop_front();
  return chosen;
}

void HeadlessDialogs::flash_taskbar(uint32_t count, uint32_t interval_ms) {
  DialogRecord record{DialogRecord::Kind::TaskbarFlash, "", "", BoxAnswer::Ok, EditButton::Absent};
  record.flash_count = count;
  record.flash_interval_ms = interval_ms;
  records.push_back(record);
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
  // Loaded before anything is stored in platform, so a bad script leaves the caller's object
  // untouched.
  if (!options.input_script.empty() && !load_input_script(options.input_script, script, error)) {
    return false;
  }
  auto instance = std::make_unique<InstanceGuard>(options.runtime_folder);
  // The windows keep a plain pointer to the guard and ask it for raise requests on each poll, so
  // the guard must outlive them. Moving the unique_ptr into platform later does not move the guard
  // itself.
  auto windows = std::make_unique<HeadlessWindows>(instance.get());
  windows->set_script(std::move(script));
  platform.backend = "headless";
  auto clock = std::make_unique<HeadlessClock>(options.real_clock);
  if (options.start_time) {
    clock->set_wall_time(*options.start_time);
  }
  platform.clock = std::move(clock);
  auto dialogs = std::make_unique<HeadlessDialogs>();
  // Both sides must hold the same store, or the script's answers would never reach a dialog.
  dialogs->answers = windows->answers;
  dialogs->echo = options.dialogs_to_stderr ? stderr : nullptr;
  platform.dialogs = std::move(dialogs);
  platform.clipboard = std::make_unique<MemoryClipboard>();
  platform.shell = std::make_unique<RecordingShell>();
  platform.registry = std::make_unique<Registry>(options.registry_file);
  platform.instance = std::move(instance);
  // This needs the windows object itself, so it has to come before windows is moved from, which
  // leaves that pointer null.
  platform.input = std::make_unique<HeadlessInput>(*windows);
  platform.tray = std::make_unique<RecordingTray>();
  platform.windows = std::move(windows);
  return true;
}

}  // namespace mv::platform
