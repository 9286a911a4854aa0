/*
 * Carries out the script commands that open, change, hide and query the engine's windows. Each
 * picks a WindowRecord by index, and those that change it keep the record, the platform window and
 * the graphics side's DisplayWindow in step, the last through sync_display_window. In
 * command_window_set, place_window runs first because it opens the window the later steps work on.
 * The steps stop at the first failure and are not undone, so a failed command can leave earlier
 * changes in place. An index outside the records ends a command with 0.
 */
#include "ui/window_commands.h"

#include <string>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "core/errors.h"
#include "core/logs.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "graphics/graphics_state.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "ui/full_screen.h"
#include "ui/menu_attach.h"
#include "ui/ui_state.h"
#include "ui/window_shape.h"

namespace mv {

namespace {

constexpr int32_t kErrNoObject = 101250;
constexpr int32_t kErrCloseReason = 101310;
constexpr int32_t kErrNoCaption = 101320;
constexpr int32_t kErrHideMain = 101330;
// Stands in for width and height separately, so a new window given only a width of 300 opens at
// 300 x 128.
constexpr int32_t kNewWindowSide = 128;

bool given(const DecodedArguments& args, int id) { return args.given(id); }
// Neither this nor text checks that the argument was given; callers test that first.
int64_t number(const DecodedArguments& args, int id) { return args.of(id).number; }
const std::string& text(const DecodedArguments& args, int id) { return args.of(id).text; }

// A number argument combined with `current` by the operator written with it; `current` when the
// argument is not given.
int32_t combined(const DecodedArguments& args, int id, int32_t current) {
  if (!given(args, id)) {
    return current;
  }
  // The operator works on 64 bits and the result is narrowed afterwards. With current at 100,
  // `x+=50` gives 150.
  int64_t value = current;
  apply_integer_operator(value, args.of(id).operator_kind, number(args, id));
  return static_cast<int32_t>(value);
}

// Composition and presentation follow the record: a window draws while it is open and both its
// shown and drawable bytes are positive. A hidden window was blanked, so it is drawn whole when
// it shows again, changed or not.
void sync_display_window(Engine& engine, const WindowRecord& r) {
  DisplayWindow& d = engine.graphics->windows[static_cast<size_t>(r.index)];
  // The old state is kept because only the change from hidden to shown needs a full redraw;
  // calling this again on a visible window invalidates nothing.
  const bool was_shown = d.shown;
  d.shown = r.window != platform::kNoWindow && r.shown >= 1 && r.drawable >= 1;
  if (d.shown && !was_shown) {
    if (DisplayObject* root = display_object(d.root)) {
      invalidate_all(*root);
      mark_self_dirty(d.root);
    }
  }
}

// Opens a platform window for a record that has none. A caption is required, and without one the
// record stays untouched. Returns false on failure, after a script error or a line in the log.
bool open_window(Engine& engine, WindowRecord& r, const DecodedArguments& args) {
  namespace id = window_set_arg;
  if (!given(args, id::caption)) {
    report_in_script(engine, kErrNoCaption, 1, {command_name(engine)});
    return false;
  }
  // The window starts at the origin; place_window applies x and y once it is open.
  r.x = 0;
  r.y = 0;
  // Size and caption go into the record before the window exists and stay there if creation fails.
  // The window, shown and drawable fields change only after success.
  r.client_width = given(args, id::width) ? static_cast<int32_t>(number(args, id::width))
                                          : kNewWindowSide;
  r.client_height = given(args, id::height) ? static_cast<int32_t>(number(args, id::height))
                                            : kNewWindowSide;
  r.caption = cut_display_name(text(args, id::caption));
  platform::WindowDesc desc;
  desc.caption = r.caption;
  desc.client_width = r.client_width;
  desc.client_height = r.client_height;
  // Window 0 is created hidden and appears when a script gives visible, which the same command may
  // do; the others show at once.
  desc.shown = r.index != 0;
  desc.centred = false;
  std::string error;
  platform::WindowId window = engine.platform.windows
                                  ? engine.platform.windows->create_window(desc, error)
                                  : platform::kNoWindow;
  // This failure goes to the log and not through report_in_script, unlike the missing caption
  // above.
  if (window == platform::kNoWindow) {
    write_info_line(engine, "", "window %d could not be opened: %s", r.index,
                    engine.platform.windows ? error.c_str() : "no window system");
    return false;
  }
  r.window = window;
  r.shown = desc.shown ? 1 : 0;
  r.drawable = 1;
  r.active = engine.platform.windows->status(window).active ? 1 : 0;
  // The window is open again, so the mark of an earlier closing no longer holds.
  engine.ui->windows.closed_marker[static_cast<size_t>(r.index)] = 0;
  sync_display_window(engine, r);
  return true;
}

// Steps 1 to 7: size, opening, caption, visibility, position, close reason and the bytes.
// False after reporting.
bool place_window(Engine& engine, WindowRecord& r, const DecodedArguments& args, bool& opened) {
  namespace id = window_set_arg;
  WindowState& ws = engine.ui->windows;
  platform::WindowSystem* windows = engine.platform.windows.get();
  // Resizing applies only to a window that is already open, since open_window reads the size
  // itself. In full screen both arguments are ignored and the record keeps its size.
  if (r.window != platform::kNoWindow && ws.full_screen == 0 &&
      (given(args, id::width) || given(args, id::height))) {
    int32_t width = given(args, id::width) ? static_cast<int32_t>(number(args, id::width))
                                           : r.client_width;
    int32_t height = given(args, id::height) ? static_cast<int32_t>(number(args, id::height))
                                             : r.client_height;
    // A side that is not given keeps its value: width 800 on a 640 x 480 window makes 800 x 480.
    // An unchanged size does not reach the window system.
    if (width != r.client_width || height != r.client_height) {
      r.client_width = width;
      r.client_height = height;
      windows->set_client_size(r.window, width, height);
    }
  }
  if (r.window == platform::kNoWindow) {
    if (!open_window(engine, r, args)) {
      return false;
    }
    opened = true;
    windows = engine.platform.windows.get();
  }
  if (given(args, id::caption)) {
    r.caption = cut_display_name(text(args, id::caption));
    windows->set_caption(r.window, r.caption);
  }
  // An argument that is not given keeps the record's byte, and nothing is called unless one of the
  // two changes.
  if (given(args, id::drawable) || given(args, id::visible)) {
    const uint8_t drawable =
        given(args, id::drawable) ? static_cast<uint8_t>(number(args, id::drawable)) : r.drawable;
    const uint8_t shown =
        given(args, id::visible) ? static_cast<uint8_t>(number(args, id::visible)) : r.shown;
    if (drawable != r.drawable || shown != r.shown) {
      r.drawable = drawable;
      r.shown = shown;
      // Both bytes must be positive, the same rule sync_display_window uses: visible 1 with
      // drawable 0 stays hidden.
      windows->show(r.window, drawable >= 1 && shown >= 1);
      // Showing or hiding can move the activation, so it is read again.
      r.active = windows->status(r.window).active ? 1 : 0;
      sync_display_window(engine, r);
    }
  }
  if (given(args, id::x) || given(args, id::y)) {
    // `x+=50` moves from where the window is now, which the player may have changed.
    const platform::WindowStatus now = windows->status(r.window);
    // Both axes are taken from the live position, so giving only x keeps the window at its present
    // height on the screen.
    r.x = combined(args, id::x, now.x);
    r.y = combined(args, id::y, now.y);
    windows->move_to(r.window, r.x, r.y);
  }
  if (given(args, id::close)) {
    const int64_t reason = number(args, id::close);
    // Only window 0 has a checked range; for the others the number is just cut to a byte. On this
    // error the size, caption, visibility and position have already been applied.
    if (r.index == 0 && (reason < 0 || reason > kCloseAndQuit)) {
      report_in_script(engine, kErrCloseReason, 1, {command_name(engine), reason});
      return false;
    }
    r.close_reason = static_cast<uint8_t>(reason);
  }
  if (given(args, id::option)) r.option = static_cast<uint8_t>(number(args, id::option));
  if (given(args, id::minimisable)) {
    r.minimise_allowed = static_cast<uint8_t>(number(args, id::minimisable));
  }
  return true;
}

// The display node at a script path, or null after reporting 101250 (also for a malformed path).
Node* named_object(Engine& engine, const std::string& name, bool group_only) {
  Node* node = nullptr;
  std::string path;
  if (find_display_node(engine, name, node, path) != 0) {
    return nullptr;
  }
  // The lookup can succeed and still give no node, or one without a display object. These cases
  // and a non-group where a group is needed share one error, which carries the command's name and
  // the path.
  if (node == nullptr || display_object(node) == nullptr ||
      (group_only && node->kind != kNodeGroup)) {
    report_in_script(engine, kErrNoObject, 1, {command_name(engine), name});
    return nullptr;
  }
  return node;
}

// Makes a display group the root of a window. The window_root flag belongs to the object and not
// to the window, so it has to stay set as long as any window uses that object as its root.
bool set_root(Engine& engine, WindowRecord& r, const std::string& name) {
  Node* node = named_object(engine, name, true);
  if (node == nullptr) {
    return false;
  }
  DisplayWindow& d = engine.graphics->windows[static_cast<size_t>(r.index)];
  // Setting the same root again skips this, so its flag is not cleared on the way.
  if (DisplayObject* old = display_object(d.root); old != nullptr && d.root != node) {
    bool shared = false;  // still the root of another window
    for (const DisplayWindow& other : engine.graphics->windows) {
      shared = shared || (&other != &d && other.root == d.root);
    }
    if (!shared) old->window_root = 0;
  }
  DisplayObject* object = display_object(node);
  object->window_root = 1;
  d.root = node;
  // The window still shows the former root, so the new one is drawn whole even if nothing in it
  // has changed.
  invalidate_all(*object);
  mark_self_dirty(node);
  return true;
}

// Decodes the arguments and reads the window index (0 when not given). False after reporting.
bool decode_window_index(Engine& engine, int id, int64_t& index) {
  if (decode_arguments(engine) != 0) {
    return false;
  }
  const DecodedArguments& args = engine.script->arguments;
  // The index is not checked against the record count here; each command does that before it uses
  // the index.
  index = given(args, id) ? number(args, id) : 0;
  return true;
}

// Whether the pixel of the named object under picture point (x, y), its ancestors' offsets
// added, has a colour: there the player moves the window by its picture.
bool over_drag_picture(Engine& engine, const std::string& path, int x, int y) {
  Node* node = nullptr;
  std::string found;
  if (find_display_node(engine, path, node, found) != 0 || node == nullptr) {
    return false;
  }
  const DisplayObject* o = display_object(node);
  // An object without pixels, such as a group that only holds others, offers nothing to drag by.
  if (o == nullptr || o->pixels.empty()) {
    return false;
  }
  int64_t left = 0, top = 0;
  // The walk starts at the object itself. One at (10, 5) in a group at (100, 50) gives left 110
  // and top 55, so the picture point (115, 60) is its pixel (5, 5).
  for (const Node* at = node; at != nullptr; at = at->parent) {
    if (const DisplayObject* d = display_object(at)) {
      left += d->x;
      top += d->y;
    }
  }
  const int64_t px = x - left;
  const int64_t py = y - top;
  // The bounds are tested before the pixel is addressed, as the point can lie anywhere in the
  // window.
  if (px < 0 || py < 0 || px >= o->width || py >= o->height) {
    return false;
  }
  const uint8_t* p = o->pixels.data() + (py * o->width + px) * 4;
  // The fourth byte is not consulted: a black pixel does not drag whatever that byte holds.
  return (p[0] | p[1] | p[2]) != 0;
}

}  // namespace

int8_t command_window_set(Engine& engine) {
  namespace id = window_set_arg;
  int64_t index = 0;
  if (!decode_window_index(engine, id::window, index)) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  // Ends before any record is touched.
  if (index < 0 || index >= kWindowRecordCount || !engine.platform.windows) {
    return 0;
  }
  WindowState& ws = engine.ui->windows;
  WindowRecord& r = ws.records[static_cast<size_t>(index)];
  bool opened = false;
  // Past this point the record has an open window.
  if (!place_window(engine, r, args, opened)) {
    return -1;
  }
  if (given(args, id::root) && !set_root(engine, r, text(args, id::root))) {
    return -1;
  }
  if (given(args, id::menu) && set_window_menu(engine, index, text(args, id::menu)) < 0) {
    return -1;
  }
  if (given(args, id::shape)) {
    Node* node = named_object(engine, text(args, id::shape), false);
    if (node == nullptr) {
      return -1;
    }
    // A failed shape gives 1, where the other failing steps give -1.
    if (set_window_shape(engine, *display_object(node)) != 0) {
      return 1;
    }
    // A window made again for its shape has lost its picture.
    if (DisplayObject* root = display_object(engine.graphics->windows[0].root)) {
      invalidate_all(*root);
    }
  }
  if (given(args, id::drag)) {
    // The object must exist now, but only its path is kept. The drag test looks it up again each
    // time, so an object deleted later just stops the dragging and leaves no stale pointer behind.
    if (named_object(engine, text(args, id::drag), false) == nullptr) {
      return -1;
    }
    r.drag_path = text(args, id::drag);
    if (r.window != platform::kNoWindow) {
      engine.platform.windows->set_drag_test(
          r.window, [&engine, path = r.drag_path](int x, int y) {
            return over_drag_picture(engine, path, x, y);
          });
    }
  }
  platform::WindowSystem& windows = *engine.platform.windows;
  // Left alone in full screen; otherwise any number but 1 takes the ability away.
  if (given(args, id::maximise) && ws.full_screen == 0) {
    windows.set_maximisable(r.window, number(args, id::maximise) == 1);
  }
  if (given(args, id::front) && number(args, id::front) == 1) {
    windows.bring_to_front(r.window);
  }
  // Only window 0 can go full screen, and not while a graph movie plays. When that hook is not
  // installed, no movie counts as playing.
  if (given(args, id::fullscreen) && r.index == 0 &&
      !(ws.graph_movie_playing != nullptr && ws.graph_movie_playing(engine))) {
    set_full_screen(engine, number(args, id::fullscreen) == 1 ? 1 : 0);
  }
  // Comes last, so a command that both brings the window to the front and minimises it ends
  // minimised. Numbers other than 0 and 1 do nothing.
  if (given(args, id::minimise)) {
    if (number(args, id::minimise) == 1) {
      minimise_window(engine, r.index);
    } else if (number(args, id::minimise) == 0) {
      windows.restore(r.window);
    }
  }
  return 0;
}

int8_t command_window_hide(Engine& engine) {
  namespace id = window_hide_arg;
  int64_t index = 0;
  if (!decode_window_index(engine, id::window, index)) {
    return -1;
  }
  // An index that is not given reads as 0, so a call without a window argument is reported too.
  if (index == 0) {
    report_in_script(engine, kErrHideMain, 1, {command_name(engine), index});
    return -1;
  }
  if (index < 0 || index >= kWindowRecordCount) {
    return 0;
  }
  WindowRecord& r = engine.ui->windows.records[static_cast<size_t>(index)];
  // Only shown is cleared; the window stays open and drawable keeps its value, so WINDOW_SET with
  // visible 1 can bring it back.
  r.shown = 0;
  if (r.window != platform::kNoWindow && engine.platform.windows) {
    engine.platform.windows->show(r.window, false);
    r.active = 0;
  }
  // Needed even when no window is open, so that the graphics side follows the record.
  sync_display_window(engine, r);
  return 0;
}

int8_t command_window_get(Engine& engine) {
  namespace id = window_get_arg;
  int64_t index = 0;
  if (!decode_window_index(engine, id::window, index)) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!given(args, id::result) || index < 0 || index >= kWindowRecordCount) {
    return 0;
  }
  const VariableReference& target = args.of(id::result).reference;
  WindowState& ws = engine.ui->windows;
  WindowRecord& r = ws.records[static_cast<size_t>(index)];
  // A window that is not open clears the target element, whichever property was asked for.
  if (r.window == platform::kNoWindow || !engine.platform.windows) {
    return clear_element(engine, target.variable, target.element) < 0 ? -1 : 0;
  }
  const platform::WindowStatus status = engine.platform.windows->status(r.window);
  // Stores a number in the result element and turns a failed store into -1.
  auto put = [&](int64_t value) {
    return store_number(engine, target.variable, target.element, value) < 0 ? -1 : 0;
  };
  // One call answers one question: the first argument found in this order decides and the rest are
  // ignored. Closed windows have left above, so open is always 1 here.
  if (given(args, id::open)) return static_cast<int8_t>(put(1));
  if (given(args, id::drawable)) return static_cast<int8_t>(put(r.drawable));
  if (given(args, id::visible)) return static_cast<int8_t>(put(r.shown));
  if (given(args, id::active)) return static_cast<int8_t>(put(r.active));
  if (given(args, id::caption)) {
    if (variable_type(engine, target.variable) != kTypeText) {
      return 0;  // a caption goes into a text variable only
    }
    return store_text(engine, target.variable, target.element, r.caption) < 0 ? -1 : 0;
  }
  // The position comes from the window system, as the player may have moved the window, and the
  // record is brought up to date with it. When both are given, x is the answer.
  if (given(args, id::x) || given(args, id::y)) {
    r.x = status.x;
    r.y = status.y;
    return static_cast<int8_t>(put(given(args, id::x) ? r.x : r.y));
  }
  // Unlike the position, the size is the record's own and not the live status.
  if (given(args, id::width)) return static_cast<int8_t>(put(r.client_width));
  if (given(args, id::height)) return static_cast<int8_t>(put(r.client_height));
  // Full screen is held once for all windows, so the answer does not depend on the index.
  if (given(args, id::fullscreen)) return static_cast<int8_t>(put(ws.full_screen));
  if (given(args, id::minimised)) return static_cast<int8_t>(put(status.minimised ? 1 : 0));
  return 0;
}

}  // namespace mv
