// Menus in the engine's windows: a window's menu bar, the popup and tray menus that the frame
// tick opens at a point, the events that go to an open menu, and the full-screen menu-bar strip.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window_system.h"

namespace mv {

struct Engine;
struct Node;
struct WindowRecord;

inline constexpr int32_t kErrMenuNotFound = 101250;

// Stores window `window`'s menu name (normalised against the menu group path) and rebuilds its
// bar. 0, or -1 after reporting a bad path or a missing group (101250).
int set_window_menu(Engine& engine, int window, std::string_view name);
// Builds the bar of window `window` from its menu name again: an empty name removes it.
int rebuild_window_menu(Engine& engine, int window);

// Whether window `window` shows the bar now, and the window an open menu is shown in (-1 none).
bool menu_bar_drawn(Engine& engine, int window);
// The rows window `window`'s bar takes above its picture: the bar's height while one is
// attached, 0 without one and in full screen (where the strip stands over the picture).
// Menus are laid out and hit in the shown frame's rows, the picture's rows plus these.
int32_t menu_rows(Engine& engine, int window);
// Whether the bar's menus are the full-screen strip's, drawn and hit at the screen's resolution.
bool strip_menus(Engine& engine);
int menu_window(Engine& engine);

// Builds table 1 (the popup) or 2 (the tray menu) from a group; an open session on that table
// closes first, since its panels point into the old menus.
void build_popup_table(Engine& engine, int32_t table, const Node* group);

// A popup (kind 1, table 1) or tray menu (kind 2, table 2) already built, to be opened by the
// frame tick at a point of the main window's picture.
void request_menu(Engine& engine, int32_t kind, int32_t x, int32_t y);
// Frame tick: opens the requested menu; shows the menus again where they changed.
void serve_menu_request(Engine& engine);
void show_menu_changes(Engine& engine);

// Frame tick, full screen: the strip shows while the mouse is on the top rows of the main
// window and a bar exists; it hides below them (the picture is then drawn again whole).
void update_menu_bar_strip(Engine& engine);

// Window procedure: true when the event went to a menu (the game does not see it). A chosen
// item becomes the last menu command.
bool route_menu_event(Engine& engine, const WindowRecord& record, const platform::Event& e);

// Start-up: the strip that shows the main window's menu in full screen.
bool register_menu_bar(Engine& engine);

}  // namespace mv
