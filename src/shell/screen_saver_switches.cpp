/*
 * Tests the arguments in a fixed order, and the first match ends the run by returning true.
 * Argument counts matter as much as letters: "/p" and "/a" need exactly one more argument, so a
 * lone "/p" returns false.
 */
#include "shell/screen_saver_switches.h"

#include "core/engine.h"
#include "platform/dialogs.h"
#include "ui/screen_saver_preview.h"

namespace mv {

namespace {

// 情報
const char kInfoCaption[] = "\x8F\xEE\x95\xF1";
// スクリーンセーバー\n\nVersion 1.00
const char kInfoText[] =
    "\x83X\x83N\x83\x8A\x81[\x83\x93\x83Z\x81[\x83o\x81[\n\nVersion 1.00";

// "/x" or "-x" and longer, in either case.
bool is_switch(const std::string& argument, char letter) {
  // Only the first two characters are compared, so "/Preview" passes for 'p': 'p' - 'a' + 'A' is
  // 'P'.
  return argument.size() >= 2 && (argument[0] == '/' || argument[0] == '-') &&
         (argument[1] == letter || argument[1] == letter - 'a' + 'A');
}

}  // namespace

bool handle_screen_saver_switches(Engine& engine, const std::vector<std::string>& arguments,
                                  int64_t frames, int& status) {
  status = 0;
  if (arguments.size() == 2 && is_switch(arguments[0], 'p')) {
    status = run_screen_saver_preview(engine, frames);
    return true;
  }
  if (arguments.size() == 2 && is_switch(arguments[0], 'a')) {
    return true;
  }
  // The length test makes this exact: "/c" matches, "/c:1" does not.
  const bool configure =
      arguments.size() == 1 && arguments[0].size() == 2 && is_switch(arguments[0], 'c');
  if (arguments.empty() || configure) {
    platform::MessageBoxRequest box;
    box.caption = kInfoCaption;
    box.text = kInfoText;
    box.system_modal = true;
    // Without a dialog service the run still ends, with status 0.
    if (engine.platform.dialogs) {
      engine.platform.dialogs->message_box(box);
    }
    return true;
  }
  return false;
}

}  // namespace mv
