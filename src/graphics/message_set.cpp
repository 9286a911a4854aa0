// MESSAGE_SET: the message window's target, mode, keys, timing, control codes and end codes.
#include <algorithm>

#include "catalog/command_catalog.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "graphics/message_window.h"
#include "script/arguments.h"
#include "core/errors.h"
#include "core/engine.h"
#include "script/script_state.h"
#include "graphics/graphics_state.h"

namespace mv {

namespace {

constexpr int32_t kErrNoObject = 101250;
constexpr int32_t kErrQueueFull = 102000;

// True only for a given argument equal to 1; an absent argument, 0 or 2 all count as off.
bool flag(const DecodedArguments& args, int id) { return args.given(id) && args.of(id).number == 1; }

// Does not test whether the argument was given, so callers check that first.
int32_t value(const DecodedArguments& args, int id) {
  return static_cast<int32_t>(args.of(id).number);
}

// Points the message window at a sprite, moving the target mark from the previous one.
int8_t set_target(Engine& engine, std::string_view name) {
  Node* node = nullptr;
  std::string path;
  if (find_display_node(engine, name, node, path) != 0) {
    return -1;
  }
  if (node == nullptr || node->kind != kNodeObject) {
    report_in_script(engine, kErrNoObject, 1, {command_name(engine), path});
    return -1;
  }
  GraphicsState& g = *engine.graphics;
  // The old mark is cleared before the new one is set, so choosing the same sprite again leaves it
  // marked.
  if (DisplayObject* previous = display_object(g.message_target)) {
    previous->message_target = 0;
  }
  g.message_target = node;
  if (DisplayObject* now = display_object(node)) {
    now->message_target = 1;
  }
  return 0;
}

}  // namespace

// Works only when reset_pending was raised beforehand; otherwise the message stays as it is. Text,
// stream and styles are cleared together with both positions, because next_item indexes stream and
// styles alike and next_character indexes the text. The pen is not touched here.
void reset_message(MessageWindow& w) {
  if (w.reset_pending == 0) {
    return;
  }
  w.reset_pending = 0;
  w.characters.clear();
  w.stream.clear();
  w.styles.clear();
  w.next_item = 0;
  w.next_character = 0;
  // Makes the next character shown start the timer from its own frame instead of from the previous
  // message.
  w.restart_timer = 1;
}

// The pen returns to 0, 0 even when there is no target or it has no pixels.
void new_message_page(Engine& engine, MessageWindow& w) {
  Node* node = engine.graphics->message_target;
  DisplayObject* target = display_object(node);
  if (target != nullptr && !target->pixels.empty()) {
    std::fill(target->pixels.begin(), target->pixels.end(), uint8_t{0});
    mark_dirty_in_parents(node);
  }
  w.pen_x = 0;
  w.pen_y = 0;
}

int8_t command_message_set(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  MessageWindow& w = *engine.message;
  // The target is handled first, so a bad path returns before any window setting has changed.
  if (args.given(message_set_arg::path) &&
      set_target(engine, args.of(message_set_arg::path).text) != 0) {
    return -1;
  }
  if (args.given(message_set_arg::mode)) {
    w.mode = value(args, message_set_arg::mode);
  }
  for (int k = 0; k < 4; k++) {
    if (args.given(message_set_arg::first_advance + k)) {
      int32_t key = value(args, message_set_arg::first_advance + k);
      // A script frees a key slot by passing 0, which is stored as the key number that is never
      // pressed.
      w.advance_keys[static_cast<size_t>(k)] = key == 0 ? MessageWindow::kNoKey : key;
    }
    if (args.given(message_set_arg::first_skip + k)) {
      int32_t key = value(args, message_set_arg::first_skip + k);
      w.skip_keys[static_cast<size_t>(k)] = key == 0 ? MessageWindow::kNoKey : key;
    }
  }
  if (args.given(message_set_arg::delay)) {
    w.char_delay = value(args, message_set_arg::delay);
  }
  int8_t result = 0;
  bool room = true;
  if (flag(args, message_set_arg::click)) {
    room = append_message_control(w, 'C');
    if (w.mode != 0) {
      result = 1;  // the task waits for the click from the next frame on
    }
  }
  // The table fixes the queue order whatever order the script used, and the click code is already
  // in front: click, newline and page together queue C, R, P.
  const struct {
    int id;
    char code;
  } controls[] = {{message_set_arg::newline, 'R'},
                  {message_set_arg::page, 'P'},
                  {message_set_arg::line_break, 'r'},
                  {message_set_arg::page_break, 'p'}};
  for (const auto& c : controls) {
    if (flag(args, c.id)) {
      // The append stands to the left of && so that it is tried even after an earlier one failed,
      // while room stays false once any has failed.
      room = append_message_control(w, c.code) && room;
    }
  }
  if (!room) {
    report_in_script(engine, kErrQueueFull, 1);
    // Replaces a 1 set by click, but the reset and the end settings below are still carried out.
    result = -1;
  }
  // Runs after the appends, so control codes queued by this same call are cleared along with the
  // older items.
  if (flag(args, message_set_arg::reset)) {
    // The next message starts afresh, not where the pen of the dropped one stood.
    w.reset_pending = 1;
    reset_message(w);
    new_message_page(engine, w);
  }
  if (args.given(message_set_arg::end_newline)) {
    w.end_newline = value(args, message_set_arg::end_newline);
  }
  if (args.given(message_set_arg::end_page)) {
    w.end_page = value(args, message_set_arg::end_page);
  }
  if (args.given(message_set_arg::end_click)) {
    w.end_click = value(args, message_set_arg::end_click);
  }
  return result;
}

}  // namespace mv
