/*
 * Decides whether the main window's cursor is visible and carries out the CURSOR command. Requests
 * flip the shown flag in CursorState and leave one pending action, which apply_cursor_action
 * passes to the platform. A mode set by command_cursor is applied at once, while
 * update_cursor_auto_hide leaves its request pending for a later apply. The auto-hide countdown
 * and the conditions that end it are kept in the main WindowRecord, so the two structures have to
 * change together.
 */
#include "ui/cursor.h"

#include "catalog/command_catalog.h"
#include "script/arguments.h"
#include "core/engine.h"
#include "ui/ui_state.h"
#include "script/script_state.h"

namespace mv {

namespace {

CursorState& cursor(Engine& engine) { return engine.ui->input.cursor; }
WindowRecord& main_record(Engine& engine) { return engine.ui->windows.records[0]; }

// Arguments are checked on their low 32 bits, so that is the value they carry.
int32_t value_of(const DecodedArguments& args, int id) {
  return static_cast<int32_t>(args.of(id).number);
}

bool held(const InputState& in, int code) { return in.keys[static_cast<size_t>(code)].hold > 0; }

// An outside mark or a visible menu bar brings the cursor back whatever the settings; movement,
// buttons and wheel count when the matching CURSOR argument has switched them on.
bool auto_hide_ends(Engine& engine) {
  const InputState& in = engine.ui->input;
  const WindowRecord& r = main_record(engine);
  return r.outside != 0 || engine.ui->windows.menu_bar_shown ||
         (r.reappear_on_move != 0 && held(in, kKeyMouseMoved)) ||
         (r.reappear_on_buttons != 0 && (held(in, 1) || held(in, 2) || held(in, 4))) ||
         (r.reappear_on_wheel != 0 && (held(in, kKeyWheelAway) || held(in, kKeyWheelTowards)));
}

void set_mode(Engine& engine, int32_t mode) {
  CursorState& c = cursor(engine);
  WindowRecord& r = main_record(engine);
  switch (mode) {
    case kCursorHidden:
      // A pending auto-hide would otherwise show it again.
      r.auto_hidden = 0;
      request_cursor_hide(engine);
      c.auto_hide = 0;
      break;
    case kCursorAutoHide:
      // With a countdown running or the cursor already auto-hidden, setting this mode again leaves
      // that state as it is.
      if (r.auto_hidden == 0) {
        request_cursor_show(engine);
      }
      c.auto_hide = 1;
      break;
    default:
      // An auto-hide under way must not hide the cursor once this mode is set.
      r.auto_hidden = 0;
      request_cursor_show(engine);
      c.auto_hide = 0;
      break;
  }
  c.mode = static_cast<uint8_t>(mode);
  apply_cursor_action(engine);
}

// Moves the cursor in the main window; an axis not given keeps where the cursor is. One move for
// both: a window system may report the pointer where it was until it has seen the first move.
void move_cursor(Engine& engine, const DecodedArguments& args) {
  WindowRecord& r = main_record(engine);
  const InputState& in = engine.ui->input;
  const bool x_given = args.given(cursor_arg::x);
  const bool y_given = args.given(cursor_arg::y);
  if (x_given) {
    r.mouse_x = value_of(args, cursor_arg::x);
  }
  if (y_given) {
    r.mouse_y = value_of(args, cursor_arg::y);
  }
  if (r.window == platform::kNoWindow || !engine.platform.input) {
    return;
  }
  platform::CursorPoint now{};
  if (!x_given || !y_given) {
    now = engine.platform.input->cursor_position(r.window);
  }
  // A given axis is in picture coordinates and needs the picture's offset: x 100 with an offset of
  // 40 goes to 140. An axis read back from the platform is already in window coordinates, so
  // adding the offset would make it drift with each call.
  int x = x_given ? r.mouse_x + in.picture_offset_x : now.x;
  int y = y_given ? r.mouse_y + in.picture_offset_y : now.y;
  engine.platform.input->move_cursor(r.window, x, y);
}

// The range test comes before the cast, so 0, negative numbers and values past Help all become
// Arrow.
platform::CursorShape shape_of(int32_t value) {
  if (value >= 1 && value <= static_cast<int32_t>(platform::CursorShape::Help)) {
    return static_cast<platform::CursorShape>(value);
  }
  return platform::CursorShape::Arrow;
}

}  // namespace

void request_cursor_show(Engine& engine) {
  CursorState& c = cursor(engine);
  if (c.shown == 0) {
    c.pending = kCursorShow;
    c.shown = 1;
    // Reached on a change from hidden to shown; a countdown still running under a visible cursor
    // has to be cleared by the caller, as set_mode does.
    main_record(engine).auto_hidden = 0;
  }
}

void request_cursor_hide(Engine& engine) {
  CursorState& c = cursor(engine);
  if (c.shown != 0) {
    // Replaces a show queued earlier and not yet applied: the last request wins.
    c.pending = kCursorHide;
    c.shown = 0;
  }
}

void apply_cursor_action(Engine& engine) {
  CursorState& c = cursor(engine);
  if (c.pending != kCursorNoAction && engine.platform.input) {
    engine.platform.input->show_cursor(c.pending == kCursorShow);
  }
  c.pending = kCursorNoAction;
}

void show_cursor_now(Engine& engine) {
  request_cursor_show(engine);
  apply_cursor_action(engine);
}

void update_cursor_auto_hide(Engine& engine) {
  CursorState& c = cursor(engine);
  WindowRecord& r = main_record(engine);
  if (c.auto_hide == 0) {
    return;
  }
  // Without a clock the time stays 0, so no delay ever elapses and the cursor stays visible.
  uint32_t now = engine.platform.clock ? engine.platform.clock->now_ms() : 0;
  // auto_hidden is set when the countdown starts, before the cursor is gone. Further keys do not
  // restart it: with a delay of 500, a key at 1000 hides the cursor from 1501 on, even if typing
  // continues.
  if (r.auto_hidden == 0 && engine.ui->input.keys[kKeyAny].hold > 0) {
    r.auto_hidden = 1;
    r.auto_hide_start = now;
  }
  // Elapsed time, so a clock that wraps does not hide the cursor at once.
  if (r.auto_hidden != 0 && now - r.auto_hide_start > c.auto_hide_delay) {
    request_cursor_hide(engine);
  }
  // Tested after the hide, so an end condition in the same pass overrides it and also cancels a
  // countdown that has not run out.
  if (auto_hide_ends(engine)) {
    r.auto_hidden = 0;
    request_cursor_show(engine);
  }
}

int8_t command_cursor(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  WindowRecord& r = main_record(engine);
  if (args.given(cursor_arg::mode)) {
    set_mode(engine, value_of(args, cursor_arg::mode));
  }
  if (args.given(cursor_arg::delay)) {
    int32_t delay = value_of(args, cursor_arg::delay);
    // A negative delay would turn into a huge unsigned one; it becomes 0, which hides the cursor
    // as soon as the clock has advanced.
    cursor(engine).auto_hide_delay = delay > 0 ? static_cast<uint32_t>(delay) : 0;
  }
  if (args.given(cursor_arg::on_move)) {
    r.reappear_on_move = static_cast<uint8_t>(value_of(args, cursor_arg::on_move));
  }
  if (args.given(cursor_arg::on_click)) {
    r.reappear_on_buttons = static_cast<uint8_t>(value_of(args, cursor_arg::on_click));
  }
  if (args.given(cursor_arg::on_wheel)) {
    r.reappear_on_wheel = static_cast<uint8_t>(value_of(args, cursor_arg::on_wheel));
  }
  if (args.given(cursor_arg::x) || args.given(cursor_arg::y)) {
    move_cursor(engine, args);
  }
  if (args.given(cursor_arg::shape) && engine.platform.input) {
    engine.platform.input->set_cursor_shape(shape_of(value_of(args, cursor_arg::shape)));
  }
  return 0;
}

}  // namespace mv
