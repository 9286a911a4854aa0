/*
 * Attaches built menus to the engine's windows and carries input to them and changes back to the
 * screen. There is a single bar table, owned by the window in bar_window, while popup and tray
 * menus have tables of their own and open over window 0. One shared session tells which table is
 * open, and code here that replaces a table also closes a session on it. Most changes only set the
 * redraw flag; show_menu_changes later clears it and updates sizes, strip and frames together.
 */
#include "ui/menu_attach.h"

#include <string>

#include "core/engine.h"
#include "core/errors.h"
#include "graphics/graphics_state.h"
#include "graphics/present.h"
#include "script/arguments.h"
#include "ui/menu_draw.h"
#include "ui/menu_tree.h"
#include "ui/ui_state.h"

namespace mv {

namespace {

// The view points at the live table and bar items instead of copying them, so it is made afresh
// for each use.
MenuView view_of(Engine& engine, int32_t table, int window) {
  MenuState& m = engine.ui->menus;
  MenuView view;
  view.table = &m.tables[static_cast<size_t>(table)];
  view.bar = table == kBarTable ? &m.bar_items : nullptr;
  view.measure = menu_text_measure(engine);
  if (table == kBarTable && window == 0 && strip_menus(engine) && engine.platform.windows) {
    const platform::WindowStatus s =
        engine.platform.windows->status(engine.ui->windows.records[0].window);
    view.width = s.width;  // the screen's
    view.height = s.height;
  } else if (window >= 0 && window < kWindowRecordCount) {
    const WindowRecord& r = engine.ui->windows.records[static_cast<size_t>(window)];
    view.width = r.client_width;
    // Menus are placed in the shown frame, which is the picture plus the bar's rows.
    view.height = r.client_height + menu_rows(engine, window);
  }
  return view;
}

void remove_bar(Engine& engine) {
  MenuState& m = engine.ui->menus;
  m.tables[kBarTable].menus.clear();
  m.bar_items.clear();
  m.bar_window = -1;
  if (m.session.open && m.session.table == kBarTable) {
    close_session(m.session);
  }
  m.redraw = true;
}

}  // namespace

// The window number is used as an index unchecked, so it must name a record. The name is stored
// before the rebuild, so it stays stored even when the group turns out to be missing.
int set_window_menu(Engine& engine, int window, std::string_view name) {
  std::string path;
  if (!name.empty() && normalise_menu_path(engine, name, path) < 0) {
    return -1;
  }
  engine.ui->windows.records[static_cast<size_t>(window)].menu_name = path;
  return rebuild_window_menu(engine, window);
}

int rebuild_window_menu(Engine& engine, int window) {
  MenuState& m = engine.ui->menus;
  const std::string& name = engine.ui->windows.records[static_cast<size_t>(window)].menu_name;
  if (name.empty()) {
    // Only the owner may take the bar away; clearing window 2's name must not remove a bar that
    // belongs to window 0.
    if (m.bar_window == window) {
      remove_bar(engine);
    }
    return 0;
  }
  Node* group = find_menu_node(engine, name, true);
  if (group == nullptr) {
    report_in_script(engine, kErrMenuNotFound, 1, {command_name(engine), name});
    return -1;
  }
  // A missing group has already returned, leaving the old bar and its open menu as they were. From
  // here the table is replaced, so a session on it has to end first.
  if (m.session.open && m.session.table == kBarTable) {
    close_session(m.session);
  }
  build_menu(group, m.tables[kBarTable]);
  // As the table is shared, building a bar for another window moves the bar there.
  m.bar_window = window;
  // Slot 0 exists even when the group has no children, because build_menu adds it before filling.
  m.bar_items = lay_out_bar(m.tables[kBarTable].menus[0], menu_text_measure(engine));
  m.redraw = true;
  return 0;
}

bool menu_bar_drawn(Engine& engine, int window) {
  const MenuState& m = engine.ui->menus;
  if (m.bar_window != window || m.tables[kBarTable].menus.empty()) {
    return false;
  }
  return window != 0 || engine.ui->windows.full_screen == 0 || m.bar_strip.shown;
}

// Unlike menu_bar_drawn, this stays 0 for the main window in full screen even while the strip is
// shown, since the strip covers the picture and takes no rows from it.
int32_t menu_rows(Engine& engine, int window) {
  const MenuState& m = engine.ui->menus;
  if (m.bar_window != window || m.tables[kBarTable].menus.empty() ||
      (window == 0 && engine.ui->windows.full_screen != 0)) {
    return 0;
  }
  return kMenuBarHeight;
}

bool strip_menus(Engine& engine) {
  return engine.ui->menus.bar_window == 0 && engine.ui->windows.full_screen != 0;
}

int menu_window(Engine& engine) {
  const MenuState& m = engine.ui->menus;
  if (!m.session.open) {
    return -1;
  }
  return m.session.table == kBarTable ? m.bar_window : 0;
}

void build_popup_table(Engine& engine, int32_t table, const Node* group) {
  MenuState& m = engine.ui->menus;
  if (m.session.open && m.session.table == table) {
    close_session(m.session);
    m.redraw = true;
  }
  build_popup(group, m.tables[static_cast<size_t>(table)]);
}

// There is room for one request, so a second call before the next tick replaces the first.
void request_menu(Engine& engine, int32_t kind, int32_t x, int32_t y) {
  engine.ui->menus.request = {kind, x, y};
}

void serve_menu_request(Engine& engine) {
  MenuState& m = engine.ui->menus;
  const MenuRequest request = m.request;
  // Cleared before the checks, so a request that cannot be served is dropped and not tried again
  // on the next tick.
  m.request = {};
  const int32_t table = request.kind == 1 ? kPopupTable : request.kind == 2 ? kTrayTable : -1;
  // Slot 0 of these tables is only the holder; the real menu is slot 1. A table never built, or a
  // group without visible children, opens nothing.
  if (table < 0 || m.tables[static_cast<size_t>(table)].menus.size() < 2 ||
      m.tables[static_cast<size_t>(table)].menus[1].items.empty()) {
    return;
  }
  // The requested point is in the picture, so the bar's rows are added to reach the frame's
  // coordinates.
  open_popup_session(m.session, view_of(engine, table, 0), table, request.x,
                     request.y + menu_rows(engine, 0));
  m.redraw = true;
}

void show_menu_changes(Engine& engine) {
  MenuState& m = engine.ui->menus;
  if (!m.redraw) {
    return;
  }
  // Reset before the work below, so that a change made while a frame is being presented is kept
  // for the next call.
  m.redraw = false;
  // A window whose bar came or went takes its new size even before it shows a frame.
  for (int w = 0; w < kWindowRecordCount; w++) {
    const platform::WindowId id = engine.ui->windows.records[static_cast<size_t>(w)].window;
    if (id != platform::kNoWindow && engine.platform.windows) {
      engine.platform.windows->set_menu_rows(id, menu_rows(engine, w));
    }
  }
  const platform::WindowId main = engine.ui->windows.records[0].window;
  if (main != platform::kNoWindow && engine.platform.windows) {
    const platform::FrameView strip = strip_with_menus(engine);
    engine.platform.windows->show_strip(main, strip.pixels != nullptr ? &strip : nullptr);
  }
  const GraphicsState& g = *engine.graphics;
  if (g.present_hook == nullptr) {
    return;
  }
  for (int w = 0; w < kWindowRecordCount; w++) {
    const platform::FrameView frame = presented_frame(engine, w);
    if (frame.pixels != nullptr) {
      g.present_hook(engine, w, frame);
    }
  }
}

void update_menu_bar_strip(Engine& engine) {
  MenuState& m = engine.ui->menus;
  WindowState& ws = engine.ui->windows;
  // An open bar menu keeps the strip up after the pointer has moved down from the top rows into
  // its panel.
  const bool wanted = m.bar_strip.registered && ws.full_screen != 0 && m.bar_window == 0 &&
                      !m.tables[kBarTable].menus.empty() &&
                      ((m.pointer_y >= 0 && m.pointer_y < kMenuBarHeight) ||
                       (m.session.open && m.session.table == kBarTable));
  if (wanted == m.bar_strip.shown) {
    return;
  }
  m.bar_strip.shown = wanted;
  ws.menu_bar_shown = wanted;
  m.redraw = true;  // the strip is drawn over the presented frame, so presenting it again hides it
}

bool route_menu_event(Engine& engine, const WindowRecord& record, const platform::Event& e) {
  MenuState& m = engine.ui->menus;
  const int window = record.index;
  if (window == 0 && (e.type == platform::EventType::MouseMove ||
                      e.type == platform::EventType::MouseButtonDown ||
                      e.type == platform::EventType::MouseButtonUp)) {
    // Recorded before any early return, because the strip has to react to the pointer while no
    // menu is open yet.
    m.pointer_y = e.window_y;  // where the full-screen strip shows
  }
  int32_t table = -1;
  if (m.session.open) {
    // While a menu is open, events of the other windows pass to the game and leave the menu open.
    if (menu_window(engine) != window) {
      return false;
    }
    table = m.session.table;
  } else if (menu_bar_drawn(engine, window)) {
    table = kBarTable;
  } else {
    return false;
  }
  platform::Event in_frame = e;  // the picture's rows are below the bar's
  in_frame.y += menu_rows(engine, window);
  if (table == kBarTable && window == 0 && strip_menus(engine)) {
    in_frame.x = e.window_x;  // the strip's menus stand at the screen's resolution
    in_frame.y = e.window_y;
  }
  const MenuResult result = menu_event(m.session, view_of(engine, table, window), in_frame);
  if (result.redraw) {
    m.redraw = true;
  }
  if (result.chosen) {
    engine.ui->windows.last_menu_command = result.command;
  }
  return result.taken;
}

bool register_menu_bar(Engine& engine) {
  MenuBarWindow& strip = engine.ui->menus.bar_strip;
  strip.registered = true;
  strip.shown = false;
  return true;
}

}  // namespace mv
