// Menus built from the menu tree: a table of up to 128 menus, slot 0 the top menu (a menu bar),
// the others submenus in the order they were met. The tree may change afterwards; a shown menu
// keeps what it was built from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct Node;

inline constexpr size_t kMenuTableSlots = 128;
inline constexpr int64_t kPopupHolderCommand = 1;
// The one item of the bar that holds a popup or tray menu.
inline constexpr char kPopupHolderCaption[] = "MENUSET";

struct MenuItem {
  std::string text;         // the caption without its '&' marks, up to a tab
  std::string shortcut;     // after the tab, shown at the right
  int32_t underline = -1;   // byte offset in text of the letter marked with '&'
  char mnemonic = 0;        // that letter in upper case, when it is ASCII
  int64_t command = 0;
  bool greyed = false;
  bool checked = false;
  bool separator = false;
  int32_t submenu = -1;     // slot of the submenu in the table
};

struct BuiltMenu {
  std::vector<MenuItem> items;
};

struct MenuTable {
  std::vector<BuiltMenu> menus;  // empty: nothing built
};

// Splits a caption into its text, the underlined letter ('&x'; '&&' is a plain '&') and the
// shortcut after a tab.
MenuItem item_from_caption(std::string_view caption);

// The group's visible children into a fresh table, slot 0 holding them.
void build_menu(const Node* group, MenuTable& table);
// A popup or tray menu: slot 0 holds one item, "MENUSET" (command 1), whose submenu (slot 1)
// holds the group's children.
void build_popup(const Node* group, MenuTable& table);

}  // namespace mv
