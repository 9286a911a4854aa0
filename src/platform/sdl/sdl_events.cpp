// SDL events into engine events: the messages a window procedure would see.
#include <cmath>
#include <string>

#include "platform/sdl/sdl_windows.h"
#include "platform/stop_signals.h"
#include "platform/text_encoding.h"
#include "platform/virtual_keys.h"

namespace mv::platform {

namespace {

constexpr int kWheelNotch = 120;

uint8_t button_code(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return kVkLeftButton;
    case SDL_BUTTON_RIGHT:
      return kVkRightButton;
    case SDL_BUTTON_MIDDLE:
      return kVkMiddleButton;
    default:
      return 0;  // side buttons: their codes would read as the wheel pseudo-keys
  }
}

}  // namespace

// Events for a window id that find_sdl does not know are dropped. Size changes and exposures also
// repaint the window here, before the event is queued, so the repaint does not wait for the engine
// to handle it.
void SdlWindows::translate_window_event(const SDL_WindowEvent& we, std::vector<Event>& events) {
  Window* w = find_sdl(we.windowID);
  if (w == nullptr) {
    return;
  }
  Event e;
  e.window = w->id;
  switch (we.event) {
    case SDL_WINDOWEVENT_CLOSE:
      e.type = EventType::CloseRequest;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      w->focus_reported = true;
      e.type = EventType::Activated;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      w->focus_reported = true;
      e.type = EventType::Deactivated;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      e.type = EventType::Minimised;
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      e.type = EventType::Maximised;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      e.type = EventType::Restored;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      e.type = EventType::Resized;
      e.width = we.data1;
      // The reported height leaves out the menu rows unless the window is full screen: 620 with 20
      // menu rows gives 600, and 620 in full screen.
      e.height = we.data2 - (w->full_screen ? 0 : w->menu_rows);
      draw(*w);  // the bars and the scale change with the size
      show_drawn(*w);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // Shown again at once from the kept frame, so a halted engine's window stays painted.
      e.type = EventType::Exposed;
      draw(*w);
      show_drawn(*w);
      break;
    default:
      // Returns instead of breaking, so a window event with no engine counterpart does not push an
      // Event without a type.
      return;
  }
  events.push_back(std::move(e));
}

// Mouse positions arrive in window points; this scales them to pixels, cutting the fraction toward
// zero. At 1.5 pixels per point, point 101 gives 151.5 and so 151.
void SdlWindows::window_pixel(const Window& w, int point_x, int point_y, Event& e) const {
  const double per_point = placement_of(w).pixels_per_point;
  e.window_x = static_cast<int>(point_x * per_point);
  e.window_y = static_cast<int>(point_y * per_point);
}

// A case that ends in break shares the tail, which drops the event if no window was found and
// otherwise stamps the window id and queues it. A case that returns has queued its own events or
// has none to send.
void SdlWindows::translate(const SDL_Event& se, std::vector<Event>& events) {
  Event e;
  Window* w = nullptr;
  switch (se.type) {
    case SDL_QUIT:
      e.type = EventType::Quit;
      events.push_back(std::move(e));
      return;
    case SDL_WINDOWEVENT:
      translate_window_event(se.window, events);
      return;
    case SDL_KEYMAPCHANGED:
      // The codes of some keys depend on the layout, so the whole map is rebuilt; key events
      // translated after this one use the new map.
      keys_ = build_key_map(SDL_GetKeyFromScancode);
      return;
    case SDL_RENDER_DEVICE_RESET:
      // Textures are gone: every window shows black until the engine draws again.
      for (auto& win : windows_) {
        if (win->on_surface) {
          continue;
        }
        if (win->texture != nullptr) {
          SDL_DestroyTexture(win->texture);
          win->texture = nullptr;
        }
        if (win->strip != nullptr) {
          SDL_DestroyTexture(win->strip);
          win->strip = nullptr;
        }
        // The kept frame went with the textures. The pointers were nulled above so a destroyed
        // texture cannot be used again, and the Exposed event tells the engine about each affected
        // window.
        win->has_frame = false;
        Event exposed;
        exposed.type = EventType::Exposed;
        exposed.window = win->id;
        events.push_back(std::move(exposed));
      }
      return;
    case SDL_MOUSEMOTION:
      w = find_sdl(se.motion.windowID);
      e.type = EventType::MouseMove;
      if (w != nullptr) {
        window_to_picture(placement_of(*w), se.motion.x, se.motion.y, e.x, e.y);
        window_pixel(*w, se.motion.x, se.motion.y, e);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      w = find_sdl(se.button.windowID);
      e.type = se.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown
                                              : EventType::MouseButtonUp;
      e.button = button_code(se.button.button);
      // The press is latched before the checks below, so it counts even when no event is sent.
      // Button 1 sets bit 0, the same layout as SDL's button masks, and the range 1 to 32 keeps
      // the shift inside 32 bits.
      if (se.type == SDL_MOUSEBUTTONDOWN && se.button.button >= 1 && se.button.button <= 32) {
        presses_.buttons |= 1u << (se.button.button - 1);
      }
      if (e.button == 0) {
        return;
      }
      if (w != nullptr) {
        window_to_picture(placement_of(*w), se.button.x, se.button.y, e.x, e.y);
        window_pixel(*w, se.button.x, se.button.y, e);
      }
      break;
    case SDL_MOUSEWHEEL: {
      w = find_sdl(se.wheel.windowID);
      e.type = EventType::MouseWheel;
      double notches = se.wheel.preciseY;
      // A flipped direction means the system has already reversed the sign; negating it brings
      // back the usual one.
      if (se.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        notches = -notches;
      }
      // One full notch gives 120 and a quarter notch from a fine-grained wheel gives 30. A value
      // that rounds to 0 sends no event.
      e.wheel = static_cast<int>(std::lround(notches * kWheelNotch));
      if (e.wheel == 0) {
        return;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      w = find_sdl(se.key.windowID);
      e.type = se.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      e.key = event_key_code(keys_, se.key.keysym.scancode);
      e.repeat = se.key.repeat != 0;
      e.alt = (se.key.keysym.mod & KMOD_ALT) != 0;
      // Latched so that a key pressed and released between two reads of the key state is still
      // seen as down once. This comes before the test for code 0 because the latch is indexed by
      // scancode; fill_key_state skips the unmapped ones.
      if (se.type == SDL_KEYDOWN && se.key.keysym.scancode >= 0 &&
          se.key.keysym.scancode < SDL_NUM_SCANCODES) {
        presses_.keys[static_cast<size_t>(se.key.keysym.scancode)] = true;
      }
      if (e.key == 0) {
        return;
      }
      break;
    case SDL_TEXTINPUT:
      w = find_sdl(se.text.windowID);
      e.type = EventType::TextInput;
      utf8_to_sjis(se.text.text, e.text);
      break;
    case SDL_DROPBEGIN:
      // SDL sends a drop as a begin, one event per file and a complete. The names gather in drop_
      // and leave as a single DropFiles event at the complete.
      dropping_ = true;
      drop_ = Event{};
      drop_.type = EventType::DropFiles;
      if (Window* target = find_sdl(se.drop.windowID)) {
        drop_.window = target->id;
      }
      return;
    case SDL_DROPFILE: {
      if (!dropping_) {  // a drop without its begin: one file on its own
        drop_ = Event{};
        drop_.type = EventType::DropFiles;
        if (Window* target = find_sdl(se.drop.windowID)) {
          drop_.window = target->id;
        }
      }
      // A name code page 932 cannot write could not be opened by the engine anyway.
      std::string sjis;
      if (se.drop.file != nullptr && utf8_to_sjis(se.drop.file, sjis)) {
        drop_.files.push_back(std::move(sjis));
      }
      if (!dropping_ && drop_.window != kNoWindow) {
        events.push_back(std::move(drop_));
        // The moved-from event has unspecified contents, so it is replaced before the next drop
        // can use it.
        drop_ = Event{};
      }
      return;
    }
    case SDL_DROPCOMPLETE:
      // The event goes out even when no name could be converted, so its file list may be empty.
      if (dropping_ && drop_.window != kNoWindow) {
        events.push_back(std::move(drop_));
      }
      dropping_ = false;
      drop_ = Event{};
      return;
    default:
      return;
  }
  if (w == nullptr) {
    return;  // for a window that is gone (or not ours)
  }
  e.window = w->id;
  events.push_back(std::move(e));
}

// Hands over the latched presses and clears them, so each press is reported by one read only. A
// second call straight after returns an empty latch unless events were translated in between.
PressLatch SdlWindows::take_presses() {
  PressLatch taken = presses_;
  presses_ = PressLatch{};
  return taken;
}

// Drains SDL's queue first, then settles the window positions, and last adds requests that do not
// come through SDL: a raise request from guard_ and a stop signal, which becomes the same Quit
// event as SDL_QUIT.
void SdlWindows::poll_events(std::vector<Event>& events) {
  SDL_Event se;
  while (SDL_PollEvent(&se) != 0) {
    translate(se, events);
    // SDL2 leaves the string of a drop event to the receiver to free. translate has kept only a
    // converted copy by now. Dropped text is ignored there, but its string still has to be
    // released here.
    if ((se.type == SDL_DROPFILE || se.type == SDL_DROPTEXT) && se.drop.file != nullptr) {
      SDL_free(se.drop.file);
    }
  }
  for (auto& w : windows_) {
    settle_position(*w);
  }
  if (guard_ != nullptr && guard_->take_raise_request()) {
    Event e;
    e.type = EventType::RaiseRequest;
    events.push_back(std::move(e));
  }
  if (take_stop_request(stop_signals_seen_)) {
    Event e;
    e.type = EventType::Quit;
    events.push_back(std::move(e));
  }
}

}  // namespace mv::platform
