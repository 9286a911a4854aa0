/*
 * Keeps windows as plain records and plays an input script against them, standing in for a
 * desktop. Each poll applies the script actions that are due, which change the records and the
 * shared key and cursor state and queue events; raise and stop requests are added, and the queue
 * is handed to the caller. Calls such as show or minimise queue events too, and these wait for the
 * next poll. At most one window is meant to have the focus, so focus changes go through activate
 * and deactivate. The input object reads and moves the same state.
 */
#include "platform/headless/headless_windows.h"

#include <algorithm>

#include "platform/headless/frame_png.h"
#include "platform/stop_signals.h"
#include "platform/text_encoding.h"
#include "platform/virtual_keys.h"

namespace mv::platform {

namespace {

constexpr int kMaxFrameSide = 16384;
constexpr int kWheelNotch = 120;

// Positions count from the picture's top-left; a menu bar's rows above it are the window's too.
bool inside(const HeadlessWindow& w, int client_x, int client_y) {
  // With 20 menu rows, y from -20 to -1 is still inside.
  return client_x >= 0 && client_y >= -w.menu_rows && client_x < w.width && client_y < w.height;
}

}  // namespace

// Ids are positions plus one, so id 1 is windows_[0]. A closed window gives null, which is how the
// methods here ignore calls on a window that is gone.
HeadlessWindow* HeadlessWindows::find(WindowId window) {
  if (window == kNoWindow || window > windows_.size() || !windows_[window - 1].open) {
    return nullptr;
  }
  return &windows_[window - 1];
}

// Unlike find, this also returns closed windows, so a last frame can still be dumped; callers that
// need an open one must check the flag.
const HeadlessWindow* HeadlessWindows::window(WindowId window) const {
  if (window == kNoWindow || window > windows_.size()) {
    return nullptr;
  }
  return &windows_[window - 1];
}

// Open windows are searched in the order they were created, whether shown or not.
WindowId HeadlessWindows::first_open() const {
  for (const HeadlessWindow& w : windows_) {
    if (w.open) {
      return w.id;
    }
  }
  return kNoWindow;
}

void HeadlessWindows::queue(EventType type, WindowId window) {
  Event e;
  e.type = type;
  e.window = window;
  queued_.push_back(std::move(e));
}

WindowId HeadlessWindows::create_window(const WindowDesc& desc, std::string& error) {
  if (desc.client_width < 0 || desc.client_height < 0 || desc.client_width > kMaxFrameSide ||
      desc.client_height > kMaxFrameSide) {
    error = "window size " + std::to_string(desc.client_width) + "x" +
            std::to_string(desc.client_height) + " is out of range";
    return kNoWindow;
  }
  HeadlessWindow w;
  // Closed windows keep their place in the list, so the next number is free and an old id does not
  // come to mean a new window.
  w.id = static_cast<WindowId>(windows_.size() + 1);
  w.open = true;
  w.caption = desc.caption;
  w.width = desc.client_width;
  w.height = desc.client_height;
  w.resizable = desc.resizable;
  // A window 640 wide on a desktop 1024 wide is centred at x = 192.
  w.x = desc.centred ? (desktop_info.width - w.width) / 2 : desc.x;
  w.y = desc.centred ? (desktop_info.height - w.height) / 2 : desc.y;
  windows_.push_back(std::move(w));
  WindowId id = windows_.back().id;
  if (desc.shown) {
    // The record starts hidden and goes through show, so that a first window also gets the focus
    // and its Activated event.
    show(id, true);
  }
  return id;
}

void HeadlessWindows::destroy_window(WindowId window) {
  HeadlessWindow* w = find(window);
  if (w == nullptr) {
    return;
  }
  w->open = false;
  w->active = false;
  w->shown = false;
  // Events still waiting for this window are dropped, so a later poll does not name a window the
  // caller has destroyed. No Deactivated event is queued either, as the flag is cleared directly.
  queued_.erase(std::remove_if(queued_.begin(), queued_.end(),
                               [window](const Event& e) { return e.window == window; }),
                queued_.end());
}

void HeadlessWindows::set_caption(WindowId window, std::string_view caption_sjis) {
  if (HeadlessWindow* w = find(window)) {
    w->caption.assign(caption_sjis);
  }
}

// The desktop gives the focus to a window that is shown when none of ours has it, and takes it
// from one that is hidden or minimised.
void HeadlessWindows::activate(WindowId window) {
  HeadlessWindow* w = find(window);
  if (w == nullptr || !w->shown || w->minimised || w->active) {
    return;
  }
  // The old window loses the focus first, so its Deactivated event comes before the new window's
  // Activated.
  for (HeadlessWindow& other : windows_) {
    if (other.active) {
      deactivate(other.id);
    }
  }
  w->active = true;
  queue(EventType::Activated, window);
}

void HeadlessWindows::deactivate(WindowId window) {
  HeadlessWindow* w = find(window);
  // Queues the event only on a real change, so calling this for a window without the focus is
  // harmless.
  if (w != nullptr && w->active) {
    w->active = false;
    queue(EventType::Deactivated, window);
  }
}

void HeadlessWindows::show(WindowId window, bool shown) {
  HeadlessWindow* w = find(window);
  // A repeated call changes nothing and so queues no second event.
  if (w == nullptr || w->shown == shown) {
    return;
  }
  w->shown = shown;
  if (!shown) {
    deactivate(window);
    return;
  }
  bool any_active = std::any_of(windows_.begin(), windows_.end(),
                                [](const HeadlessWindow& o) { return o.active; });
  // A window shown while another has the focus does not take it.
  if (!any_active) {
    activate(window);
  }
}

void HeadlessWindows::minimise(WindowId window) {
  HeadlessWindow* w = find(window);
  if (w == nullptr || w->minimised) {
    return;
  }
  w->minimised = true;
  // The caller sees Minimised before Deactivated.
  queue(EventType::Minimised, window);
  deactivate(window);
}

void HeadlessWindows::maximise(WindowId window) {
  HeadlessWindow* w = find(window);
  // A maximised window that is minimised passes this test and comes back maximised, with a
  // Maximised event.
  if (w == nullptr || (w->maximised && !w->minimised)) {
    return;
  }
  w->minimised = false;
  w->maximised = true;
  queue(EventType::Maximised, window);
}

void HeadlessWindows::restore(WindowId window) {
  HeadlessWindow* w = find(window);
  if (w == nullptr || (!w->minimised && !w->maximised)) {
    return;
  }
  // As on the desktop: a minimised window that was maximised comes back maximised.
  if (w->minimised) {
    w->minimised = false;
  } else {
    w->maximised = false;
  }
  queue(EventType::Restored, window);
  // Must follow the flag changes, as activate refuses a minimised window. Both events then arrive
  // as Restored, Activated.
  activate(window);
}

void HeadlessWindows::bring_to_front(WindowId window) {
  if (HeadlessWindow* w = find(window)) {
    // Counts each request, even when the window already has the focus and activate does nothing.
    w->raised++;
    activate(window);
  }
}

WindowStatus HeadlessWindows::status(WindowId window) {
  WindowStatus s;
  // For a closed or unknown id the default status is returned.
  if (const HeadlessWindow* w = find(window)) {
    s = {true, w->shown, w->minimised, w->maximised, w->active, w->width, w->height,
         w->x, w->y, w->full_screen};
  }
  return s;
}

void HeadlessWindows::set_client_size(WindowId window, int width, int height) {
  HeadlessWindow* w = find(window);
  // Sizes out of range and calls in full screen are ignored without a report. A size set here
  // queues no Resized event; the script's Resize does.
  if (w == nullptr || width < 0 || height < 0 || width > kMaxFrameSide ||
      height > kMaxFrameSide || w->full_screen) {
    return;
  }
  w->width = width;
  w->height = height;
}

void HeadlessWindows::move_to(WindowId window, int x, int y) {
  if (HeadlessWindow* w = find(window); w != nullptr && !w->full_screen) {
    w->x = x;
    w->y = y;
  }
}

void HeadlessWindows::set_menu_rows(WindowId window, int rows) {
  if (HeadlessWindow* w = find(window)) {
    // These rows lie above the picture: inside accepts them as negative y, and apply_mouse adds
    // them to get window_y.
    w->menu_rows = rows;
  }
}

void HeadlessWindows::show_strip(WindowId window, const FrameView* strip) {
  HeadlessWindow* w = find(window);
  if (w == nullptr) {
    return;
  }
  // Clearing first means that a null or empty strip removes the old one.
  w->strip.clear();
  w->strip_width = 0;
  w->strip_height = 0;
  if (strip == nullptr || strip->pixels == nullptr || strip->width <= 0 || strip->height <= 0) {
    return;
  }
  const size_t row = static_cast<size_t>(strip->width) * 4;
  for (int y = 0; y < strip->height; y++) {
    const uint8_t* from = strip->pixels + static_cast<size_t>(y) * static_cast<size_t>(strip->stride);
    // Copies only the pixels of each row, so any padding in the stride is dropped and the stored
    // strip has width * 4 bytes a row.
    w->strip.insert(w->strip.end(), from, from + row);
  }
  w->strip_width = strip->width;
  w->strip_height = strip->height;
}

void HeadlessWindows::set_maximisable(WindowId window, bool maximisable) {
  if (HeadlessWindow* w = find(window)) {
    w->maximisable = maximisable;
  }
}

// Full screen covers the display from its corner; the client size stays the picture's, as
// the SDL backend scales the picture into the display.
bool HeadlessWindows::enter_full_screen(WindowId window, const DisplayMode* mode,
                                        std::string& error) {
  HeadlessWindow* w = find(window);
  if (w == nullptr) {
    error = "no window " + std::to_string(window);
    return false;
  }
  // A null mode keeps the desktop's own mode, so there is no change to refuse.
  if (mode != nullptr && refuse_mode_change) {
    error = "the desktop refused the display mode " + std::to_string(mode->width) + "x" +
            std::to_string(mode->height);
    return false;
  }
  // Saved only on the way in. Changing the mode while already in full screen would otherwise store
  // 0, 0 and lose the windowed position.
  if (!w->full_screen) {
    w->windowed_x = w->x;
    w->windowed_y = w->y;
  }
  w->full_screen = true;
  // All zeros records that no mode was asked for, while display holds the mode in effect.
  w->full_screen_mode = mode != nullptr ? *mode : DisplayMode{0, 0, 0, 0};
  display = mode != nullptr ? *mode
                            : DisplayMode{desktop_info.width, desktop_info.height,
                                          desktop_info.bits_per_pixel, desktop_info.refresh_rate};
  w->x = 0;
  w->y = 0;
  return true;
}

void HeadlessWindows::leave_full_screen(WindowId window) {
  HeadlessWindow* w = find(window);
  if (w == nullptr || !w->full_screen) {
    return;
  }
  w->full_screen = false;
  w->full_screen_mode = {};
  // Puts back the position saved on entry; the client size was not changed by entering.
  w->x = w->windowed_x;
  w->y = w->windowed_y;
  display = {desktop_info.width, desktop_info.height, desktop_info.bits_per_pixel,
             desktop_info.refresh_rate};
}

bool HeadlessWindows::set_shape(WindowId window, const std::vector<ShapeRect>& rects,
                                std::string& error) {
  HeadlessWindow* w = find(window);
  // can_shape lets a run act as a desktop without shaped windows. The old shape stays when the
  // call fails.
  if (w == nullptr || !can_shape) {
    error = w == nullptr ? "no window " + std::to_string(window)
                         : std::string("this desktop cannot shape windows");
    return false;
  }
  w->shape = rects;
  return true;
}

int HeadlessWindows::present(WindowId window, const FrameView& frame) {
  HeadlessWindow* w = find(window);
  // Bad frames are refused before anything is recorded, so presents counts accepted frames only.
  if (w == nullptr || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
      frame.width > kMaxFrameSide || frame.height > kMaxFrameSide ||
      frame.stride < frame.width * 4) {
    return -1;
  }
  // The size and the count are recorded even when the pixels are not kept.
  if (keep_frames) {
    copy_packed(frame, w->frame);
  }
  w->frame_width = frame.width;
  w->frame_height = frame.height;
  w->presents++;
  return 0;
}

void HeadlessWindows::blank(WindowId window) {
  if (HeadlessWindow* w = find(window)) {
    // Zero bytes at four a pixel: 640x480 takes 1228800. When frames are not kept the buffer is
    // emptied, and dump_png then reports that there is nothing to write.
    w->frame.assign(
        keep_frames ? static_cast<size_t>(w->width) * static_cast<size_t>(w->height) * 4 : 0, 0);
    w->frame_width = w->width;
    w->frame_height = w->height;
  }
}

bool HeadlessWindows::dump_png(WindowId window, const std::string& path,
                               std::string& error) const {
  // The parameter hides the method of the same name, hence this->. A closed window can still be
  // dumped.
  const HeadlessWindow* w = this->window(window);
  if (w == nullptr || w->frame.empty()) {
    error = "window " + std::to_string(window) + " has shown no frame to write to " + path +
            (keep_frames ? "" : " (the windows keep no frames)");
    return false;
  }
  FrameView view{w->frame.data(), w->frame_width, w->frame_height, w->frame_width * 4};
  return write_frame_png(path, view, error);
}

void HeadlessWindows::set_script(std::vector<ScriptAction> actions) {
  script_ = std::move(actions);
  // A new script starts at its first action, but frame_ is not reset, so actions for frames
  // already past run at the next poll.
  next_action_ = 0;
}

void HeadlessWindows::apply_key(const ScriptAction& action) {
  // A shared modifier code stands for its left key; the shared code follows both sides.
  uint8_t code = static_cast<uint8_t>(action.a);
  // Indexed by the shared code less 0x10: 0x11 becomes 0xA2.
  static constexpr uint8_t kLeftOf[3] = {0xA0, 0xA2, 0xA4};
  if (code >= 0x10 && code <= 0x12) {
    code = kLeftOf[code - 0x10];
  }
  bool down = action.kind == ScriptActionKind::KeyDown;
  // Read before the state is overwritten; it tells a repeat from a first press and a real release
  // from a stray one.
  bool was_down = (input.keys[code] & 0x80) != 0;
  input.keys[code] = down ? 0x80 : 0;
  uint8_t shared = modifier_of_side(code);
  if (shared != 0) {
    // The two sides differ in the lowest bit, 0xA2 and 0xA3. The shared code stays down until both
    // are up: releasing one while the other is held keeps it at 0x80.
    uint8_t other = static_cast<uint8_t>(code ^ 1);
    input.keys[shared] = ((input.keys[code] | input.keys[other]) & 0x80) ? 0x80 : 0;
  }
  WindowId target = kNoWindow;
  for (const HeadlessWindow& w : windows_) {
    if (w.active) {
      target = w.id;
    }
  }
  // The key state above has changed by now even if no event follows. Releasing a key that was not
  // down queues nothing.
  if (target == kNoWindow || (!down && !was_down)) {
    return;  // keys reach the window with the focus only
  }
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.window = target;
  // Events carry the shared code for either side; the side can be seen only in the key state.
  e.key = shared != 0 ? shared : code;
  e.repeat = down && was_down;
  // Read after the update, so pressing Alt itself reports alt as true, and releasing the last Alt
  // reports false.
  e.alt = (input.keys[0x12] & 0x80) != 0;
  queued_.push_back(std::move(e));
}

void HeadlessWindows::set_drag_test(WindowId window, std::function<bool(int x, int y)> draggable) {
  if (HeadlessWindow* w = find(window)) {
    w->draggable = std::move(draggable);
  }
}

void HeadlessWindows::apply_mouse(const ScriptAction& action, HeadlessWindow& w) {
  Event e;
  e.window = w.id;
  // The cursor is kept in desktop coordinates, while events count from the window's picture.
  e.x = input.cursor_x - w.x;
  e.y = input.cursor_y - w.y;
  switch (action.kind) {
    case ScriptActionKind::Mouse:
      // Script positions are relative to the window: 30 in a window at x = 100 puts the cursor at
      // 130. The cursor moves even if the event is dropped below.
      input.cursor_x = w.x + action.a;
      input.cursor_y = w.y + action.b;
      e.type = EventType::MouseMove;
      e.x = action.a;
      e.y = action.b;
      break;
    case ScriptActionKind::ButtonDown:
    case ScriptActionKind::ButtonUp:
      // Only a left press on the picture itself can drag; menu rows have negative y and are
      // excluded. A drag returns early, so the button is not marked as down.
      if (action.kind == ScriptActionKind::ButtonDown && action.a == kVkLeftButton && w.shown &&
          inside(w, e.x, e.y) && e.y >= 0 && w.draggable && w.draggable(e.x, e.y)) {
        w.drags++;  // the desktop moves the window; the window never hears of the click
        activate(w.id);
        return;
      }
      // The button state changes even when the cursor is outside the window and no event is sent,
      // so a release there does not leave the button held.
      input.keys[action.a] = action.kind == ScriptActionKind::ButtonDown ? 0x80 : 0;
      e.type = action.kind == ScriptActionKind::ButtonDown ? EventType::MouseButtonDown
                                                           : EventType::MouseButtonUp;
      e.button = static_cast<uint8_t>(action.a);
      break;
    default:  // Wheel
      e.type = EventType::MouseWheel;
      // A script value of -2 becomes -240.
      e.wheel = action.a * kWheelNotch;
      break;
  }
  if (!w.shown || w.minimised || !inside(w, e.x, e.y)) {
    return;  // the desktop sends mouse messages to the window under the cursor only
  }
  e.window_x = e.x;  // shown unscaled
  // With 20 menu rows, y = -5 in the picture is row 15 of the window. In full screen no rows are
  // added.
  e.window_y = e.y + (w.full_screen ? 0 : w.menu_rows);
  if (e.type == EventType::MouseButtonDown) {
    activate(w.id);  // a click on a window gives it the focus and still counts as a click
  }
  queued_.push_back(std::move(e));
}

// The first switch takes the actions that need no target window, so they work even when none is
// open; the second handles those aimed at one.
void HeadlessWindows::apply(const ScriptAction& action) {
  switch (action.kind) {
    case ScriptActionKind::Raise:
      queue(EventType::RaiseRequest, kNoWindow);
      return;
    case ScriptActionKind::Quit:
      queue(EventType::Quit, kNoWindow);
      return;
    case ScriptActionKind::Answer:
      // Only stored here; a dialog takes it when it is shown, so the line must be due before that.
      answers->boxes.push_back(static_cast<BoxAnswer>(action.a));
      return;
    case ScriptActionKind::Input:
      answers->inputs.push_back(action.strings[0]);
      return;
    case ScriptActionKind::Edit:
      answers->edit_presses++;
      return;
    case ScriptActionKind::KeyDown:
    case ScriptActionKind::KeyUp:
      apply_key(action);
      return;
    default:
      break;
  }
  // An action that names no window goes to the oldest one still open.
  WindowId id = action.window != kNoWindow ? action.window : first_open();
  HeadlessWindow* w = find(id);
  if (w == nullptr) {
    // A line aimed at a window that is not open is noted by number and dropped, not tried again.
    skipped_lines.push_back(action.line);
    return;
  }
  switch (action.kind) {
    case ScriptActionKind::Mouse:
    case ScriptActionKind::ButtonDown:
    case ScriptActionKind::ButtonUp:
    case ScriptActionKind::Wheel:
      apply_mouse(action, *w);
      break;
    case ScriptActionKind::Text:
    case ScriptActionKind::Drop: {
      Event e;
      e.window = id;
      if (action.kind == ScriptActionKind::Text) {
        e.type = EventType::TextInput;
        utf8_to_sjis(action.strings[0], e.text);
      } else {
        e.type = EventType::DropFiles;
        for (const std::string& path : action.strings) {
          std::string sjis;
          // A path that cannot be converted is left out, and the event still goes out with the
          // others.
          if (utf8_to_sjis(path, sjis)) {
            e.files.push_back(std::move(sjis));
          }
        }
      }
      queued_.push_back(std::move(e));
      break;
    }
    case ScriptActionKind::Close:
      queue(EventType::CloseRequest, id);
      break;
    case ScriptActionKind::Activate:
      activate(id);
      break;
    case ScriptActionKind::Deactivate:
      deactivate(id);
      break;
    case ScriptActionKind::Minimise:
      minimise(id);
      break;
    case ScriptActionKind::Maximise:
      maximise(id);
      break;
    case ScriptActionKind::Restore:
      restore(id);
      break;
    case ScriptActionKind::Resize: {
      // The record changes before the event is delivered, so status already agrees with the size
      // in the event.
      w->width = action.a;
      w->height = action.b;
      Event e;
      e.type = EventType::Resized;
      e.window = id;
      e.width = action.a;
      e.height = action.b;
      queued_.push_back(std::move(e));
      break;
    }
    default:
      break;
  }
}

void HeadlessWindows::poll_events(std::vector<Event>& events) {
  // Actions run in script order, and one not yet due holds back those behind it. With frames 0, 5,
  // 3 the third waits for the second, and both run once frame_ reaches 5.
  while (next_action_ < script_.size() && script_[next_action_].frame <= frame_) {
    apply(script_[next_action_++]);
  }
  // Raise and stop requests from outside the script join the same queue, after this poll's script
  // events.
  if (guard_ != nullptr && guard_->take_raise_request()) {
    queue(EventType::RaiseRequest, kNoWindow);
  }
  if (take_stop_request(stop_signals_seen_)) {
    queue(EventType::Quit, kNoWindow);
  }
  for (Event& e : queued_) {
    // Appended to what the caller passed in; the caller's vector is not cleared.
    events.push_back(std::move(e));
  }
  queued_.clear();
  // One poll is one script frame, however much time has passed.
  frame_++;
}

void HeadlessInput::read_key_state(std::array<uint8_t, 256>& state) {
  // This is the state after the last poll's script actions, including keys pressed while no window
  // had the focus.
  state = windows_.input.keys;
}

CursorPoint HeadlessInput::cursor_position(WindowId window) {
  const HeadlessWindow* w = windows_.window(window);
  // window also returns closed windows, so the open flag is checked here; the default point is the
  // answer for those.
  if (w == nullptr || !w->open) {
    return {};
  }
  return {windows_.input.cursor_x - w->x, windows_.input.cursor_y - w->y};
}

void HeadlessInput::move_cursor(WindowId window, int x, int y) {
  const HeadlessWindow* w = windows_.window(window);
  if (w != nullptr && w->open) {
    // Moves the shared cursor without queuing a MouseMove event; later button and wheel actions
    // use the new place.
    windows_.input.cursor_x = w->x + x;
    windows_.input.cursor_y = w->y + y;
  }
}

void HeadlessInput::show_cursor(bool shown) { windows_.input.cursor_shown = shown; }

void HeadlessInput::set_cursor_shape(CursorShape shape) { windows_.input.cursor_shape = shape; }

}  // namespace mv::platform
