// MESSAGE_BOX: a message box with a choice of buttons, or the one-line input dialog; and
// WATCH_ADD, the developer watch list.
#include <string>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "platform/dialogs.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "ui/cursor.h"
#include "ui/dialog_commands.h"
#include "ui/ui_state.h"

namespace mv {

namespace {

namespace id = message_box_arg;

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;

// The answer as scripts read it: OK and Yes 1, No 2, Cancel 2 beside OK and 3 beside Yes and No.
int64_t answer_number(BoxButtons buttons, BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::Ok:
    case BoxAnswer::Yes:
      return 1;
    case BoxAnswer::No:
      return 2;
    case BoxAnswer::Cancel:
      // The number follows the button's place in the row, so the same Cancel is third after Yes
      // and No but second after OK.
      return buttons == BoxButtons::YesNoCancel ? 3 : 2;
  }
  return 1;
}

// A script's 0 and any number outside 1 to 4 give a box without an icon.
BoxIcon icon_of(int64_t value) {
  switch (value) {
    case 1:
      return BoxIcon::Information;
    case 2:
      return BoxIcon::Question;
    case 3:
      return BoxIcon::Warning;
    case 4:
      return BoxIcon::Error;
    default:
      return BoxIcon::None;
  }
}

// Writes the answer to the script's result variable. Without one the answer is dropped and the
// call succeeds; a failed store becomes -1, which callers pass on as the command's result.
int store_result(Engine& engine, int64_t value) {
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::result)) {
    return 0;
  }
  const VariableReference& target = args.of(id::result).reference;
  return store_number(engine, target.variable, target.element, value) < 0 ? -1 : 0;
}

// The request is taken by value because the limit is filled in here; without that argument
// max_length keeps the 0 set by the caller.
int8_t input_dialog(Engine& engine, platform::InputBoxRequest request) {
  const DecodedArguments& args = engine.script->arguments;
  show_cursor_now(engine);
  if (args.given(id::limit)) {
    request.max_length = static_cast<int32_t>(args.of(id::limit).number);
  }
  std::string text;
  // On false neither the result nor the input variable is written.
  if (!engine.platform.dialogs->input_box(request, text)) {
    return -1;
  }
  // The result is stored before the text, so it already reads 1 if storing the text then fails.
  if (store_result(engine, 1) != 0) {
    return -1;
  }
  if (args.given(id::input)) {
    const VariableReference& target = args.of(id::input).reference;
    if (store_text(engine, target.variable, target.element, text.substr(0, 4095)) < 0) {
      return -1;
    }
  }
  return 0;
}

}  // namespace

int8_t command_message_box(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  const std::string caption = argument_text(engine, id::caption);
  const std::string text = argument_text(engine, id::text);
  const std::string initial = argument_text(engine, id::initial);
  // Ends the command after decoding: no box opens and the result variable keeps its value.
  if (args.given(id::silent)) {
    return 0;
  }
  // The input dialog wins over the message box, and the button, icon and choice arguments are then
  // ignored.
  if (args.given(id::dialog)) {
    return input_dialog(engine, {caption, text, initial, 0});
  }
  platform::MessageBoxRequest box;
  box.caption = caption;
  box.text = text;
  const int64_t button = args.given(id::button) ? args.of(id::button).number : 1;
  // Scripts count buttons from 1 and the request from 0: 2 becomes 1, 3 becomes 2, and any other
  // number picks the first button.
  box.default_button = button == 2 ? 1 : button == 3 ? 2 : 0;
  box.icon = icon_of(args.given(id::icon) ? args.of(id::icon).number : 0);
  // The three choices are tested in turn and the last one given wins: okcancel together with yesno
  // shows Yes and No.
  if (args.given(id::okcancel)) {
    box.buttons = BoxButtons::OkCancel;
  }
  if (args.given(id::yesno)) {
    box.buttons = BoxButtons::YesNo;
  }
  if (args.given(id::yesnocancel)) {
    box.buttons = BoxButtons::YesNoCancel;
  }
  show_cursor_now(engine);
  // Raised only while the box waits for its answer, so code that runs in the meantime can tell
  // that a box is open.
  engine.ui->windows.close_confirmation_open = 1;
  const BoxAnswer answer = engine.platform.dialogs->message_box(box);
  engine.ui->windows.close_confirmation_open = 0;
  return static_cast<int8_t>(store_result(engine, answer_number(box.buttons, answer)));
}

// Adds one variable element to the watch list. An argument that is no reference, a full list and
// an element already watched all return 0 and leave the list unchanged.
int8_t command_watch_add(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  VariableReference watched;
  if (args.count == 0 || !argument_reference(engine, args.slots[1].id, watched)) {
    return 0;
  }
  WatchList& list = engine.ui->watches;
  if (list.entries.size() >= kWatchLimit) {
    return 0;
  }
  // Only variable and element are compared, so adding the same element under another label keeps
  // the first label.
  for (const WatchEntry& e : list.entries) {
    if (e.variable == watched.variable && e.element == watched.element) {
      return 0;
    }
  }
  list.entries.push_back({watched.variable, watched.element, argument_text(engine, watch_add_arg::label)});
  return 0;
}

}  // namespace mv
