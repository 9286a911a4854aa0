#include "ui/window_procedure.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "core/engine.h"
#include "ui/cursor.h"
#include "ui/menu_attach.h"
#include "ui/text_box.h"
#include "ui/full_screen.h"
#include "ui/ui_state.h"
#include "script/script_state.h"
#include "files/files_state.h"

namespace mv {

namespace {

using platform::Event;
using platform::EventType;

// 終了します。よろしいですか？
const char kCloseQuestion[] =
    "\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81"
    "B\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82"
    "\xB7\x82\xA9\x81H";

constexpr uint8_t kClickGuardStart = 5;
constexpr uint8_t kMouseMoved = 128;
constexpr uint8_t kVkMenu = 18;  // Alt
constexpr uint8_t kVkF10 = 121;
constexpr uint8_t kVkReturn = 13;

// F10 and Alt would open the window menu from the keyboard; they are swallowed instead.
bool is_system_key(uint8_t key) { return key == kVkMenu || key == kVkF10; }

bool ask_to_close(Engine& engine) {
  WindowState& ws = engine.ui->windows;
  show_cursor_now(engine);
  ws.close_confirmation_open = 1;
  platform::MessageBoxRequest box;
  box.caption = engine.script->config.caption;
  box.text = kCloseQuestion;
  box.buttons = platform::BoxButtons::YesNo;
  box.icon = platform::BoxIcon::Information;
  bool yes = engine.platform.dialogs &&
             engine.platform.dialogs->message_box(box) == platform::BoxAnswer::Yes;
  ws.close_confirmation_open = 0;
  return yes;
}

void on_close_request(Engine& engine, WindowRecord& r) {
  switch (r.close_reason) {
    case kCloseRaisesRequest:
      engine.ui->windows.close_requested = 1;
      return;
    case kCloseAsksFirst:
      if (!ask_to_close(engine)) {
        return;
      }
      break;
    default:
      break;
  }
  close_window(engine, r.index);
}

void on_activation(Engine& engine, WindowRecord& r, bool active) {
  r.active = active ? 1 : 0;
  InputState& in = engine.ui->input;
  if (active && in.click_guard == 0) {
    in.click_guard = kClickGuardStart;
  }
}

// The window system minimises at the user's request before telling us; when minimising is not
// allowed the window comes back and scripts see the request instead.
void on_minimised(Engine& engine, WindowRecord& r) {
  r.active = 0;
  if (r.minimising != 0) {
    r.minimising = 0;
    return;
  }
  if (r.minimise_allowed == 1) {
    return;
  }
  engine.ui->windows.minimise_requested = 1;
  engine.platform.windows->restore(r.window);
}

// Maximising is always the script's decision.
void on_maximised(Engine& engine, WindowRecord& r) {
  engine.ui->windows.maximise_requested = r.index + 1;
  engine.platform.windows->restore(r.window);
}

void on_drop(Engine& engine, const Event& e) {
  std::vector<std::string>& list = engine.ui->windows.dropped_files;
  list.clear();
  size_t count = std::min(e.files.size(), kMaxDroppedFiles);
  list.reserve(count);
  for (size_t i = 0; i < count; i++) {
    list.push_back(e.files[i].substr(0, kMaxDroppedNameBytes));
  }
}

void on_key_down(Engine& engine, WindowRecord& r, const Event& e) {
  if (e.key == kVkReturn && !e.repeat && r.index == 0 && e.alt) {
    toggle_full_screen(engine);  // Alt+Enter is the desktop's, not the game's
    return;
  }
  if (!is_system_key(e.key)) {
    engine.ui->windows.last_key = e.key;
  }
}

// Without the resizable setting the client area keeps the size the game gave it.
void on_resized(Engine& engine, WindowRecord& r, const Event& e) {
  const WindowState& ws = engine.ui->windows;
  if (ws.resizable || ws.full_screen != 0 || r.client_width <= 0 || r.client_height <= 0) {
    return;
  }
  if (e.width != r.client_width || e.height != r.client_height) {
    engine.platform.windows->set_client_size(r.window, r.client_width, r.client_height);
  }
}

// A second start of the game asked this one to come forward.
void on_raise_request(Engine& engine) {
  platform::WindowId id = engine.ui->windows.records[0].window;
  if (id == platform::kNoWindow) {
    return;
  }
  if (engine.platform.windows->status(id).minimised) {
    engine.platform.windows->restore(id);
  }
  engine.platform.windows->bring_to_front(id);
}

}  // namespace

void handle_window_event(Engine& engine, const Event& e) {
  WindowState& ws = engine.ui->windows;
  switch (e.type) {
    case EventType::Quit:
      engine.flags.running = false;
      return;
    case EventType::RaiseRequest:
      if (engine.platform.windows) {
        on_raise_request(engine);
      }
      return;
    default:
      break;
  }
  WindowRecord* r = record_of(engine, e.window);
  if (r == nullptr || !engine.platform.windows) {
    return;
  }
  if (route_menu_event(engine, *r, e) || route_text_box_event(engine, *r, e)) {
    return;
  }
  switch (e.type) {
    case EventType::CloseRequest:
      on_close_request(engine, *r);
      break;
    case EventType::Activated:
      on_activation(engine, *r, true);
      break;
    case EventType::Deactivated:
      on_activation(engine, *r, false);
      break;
    case EventType::Minimised:
      on_minimised(engine, *r);
      break;
    case EventType::Maximised:
      on_maximised(engine, *r);
      break;
    case EventType::KeyDown:
      on_key_down(engine, *r, e);
      break;
    case EventType::Resized:
      on_resized(engine, *r, e);
      break;
    case EventType::MouseMove:
      ws.mouse_moved = kMouseMoved;
      break;
    case EventType::MouseButtonDown:
      ws.mouse_buttons = e.button;
      break;
    case EventType::MouseWheel:
      ws.wheel = e.wheel;
      break;
    case EventType::DropFiles:
      on_drop(engine, e);
      break;
    default:
      // Restored, Exposed, KeyUp, MouseButtonUp, TextInput: the window system keeps
      // the picture and the size itself.
      break;
  }
}

bool pump_window_events(Engine& engine) {
  if (engine.platform.windows) {
    // Local: a modal box opened by an event may pump again.
    std::vector<Event> events;
    engine.platform.windows->poll_events(events);
    for (const Event& e : events) {
      handle_window_event(engine, e);
    }
  }
  return engine.flags.running;
}

}  // namespace mv
