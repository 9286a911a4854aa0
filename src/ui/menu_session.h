// An open menu and what the mouse and the keys do to it: the bar item opened, the chain of open
// panels with their highlighted items, and the item chosen. No display is needed; the window
// procedure feeds it events and the drawing reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system.h"
#include "ui/menu_layout.h"

namespace mv {

// What a session works on: the table it shows, the bar's items (empty for a popup) and the
// size of the picture it must stay inside.
struct MenuView {
  const MenuTable* table = nullptr;
  const std::vector<MenuRect>* bar = nullptr;
  TextMeasure measure;
  int32_t width = 0;
  int32_t height = 0;
};

struct MenuSession {
  bool open = false;
  int32_t table = -1;      // 0 the window's bar, 1 the popup menu, 2 the tray menu
  bool on_bar = false;     // opened from the bar: left and right move along it
  int32_t bar_item = -1;   // the bar item opened
  bool underlines = false; // the keyboard was used: underlined letters are shown
  std::vector<MenuPanel> panels;  // the open panels, outermost first
};

struct MenuResult {
  bool taken = false;   // the event went to the menu (the game does not see it)
  bool redraw = false;  // the menu looks different now
  bool chosen = false;  // an item was chosen; the session is closed
  int64_t command = 0;  // its command identifier
};

// Opens the popup's panel (slot 1 of the table) with its corner at (x, y).
void open_popup_session(MenuSession& s, const MenuView& view, int32_t table, int32_t x,
                        int32_t y);
// Opens bar item `item`, with its menu below it when it has one.
void open_bar_session(MenuSession& s, const MenuView& view, int32_t item);
void close_session(MenuSession& s);

// The bar item under a point, or -1.
int32_t bar_item_at(const MenuView& view, int32_t x, int32_t y);

// Handles one event of the window the menu is shown in; mouse positions are picture pixels.
MenuResult menu_event(MenuSession& s, const MenuView& view, const platform::Event& e);

}  // namespace mv
