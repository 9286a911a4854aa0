// Where a built menu's parts stand in the window's picture: the bar's items along the top and
// the panels of open menus. Plain arithmetic on text widths, so it runs without a display.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/menu_build.h"

namespace mv {

// A light desktop theme's proportions at the engine's menu font size.
inline constexpr int32_t kMenuFontSize = 12;
inline constexpr int32_t kMenuBarHeight = 20;
inline constexpr int32_t kMenuBarPadding = 8;     // left and right of a bar item's text
inline constexpr int32_t kMenuItemHeight = 22;
inline constexpr int32_t kMenuSeparatorHeight = 9;
inline constexpr int32_t kMenuCheckColumn = 24;   // the check mark's column, left of the text
inline constexpr int32_t kMenuArrowColumn = 20;   // the submenu arrow's column, at the right
inline constexpr int32_t kMenuShortcutGap = 24;   // between the text and a shortcut
inline constexpr int32_t kMenuBorder = 1;
inline constexpr int32_t kMenuMinimumWidth = 80;

struct MenuRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool contains(int32_t px, int32_t py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// How wide a text is drawn: the font layer's advances, or a fixed width in tests.
struct TextMeasure {
  void* context = nullptr;
  int32_t (*width)(void* context, std::string_view text) = nullptr;

  int32_t of(std::string_view text) const { return width == nullptr ? 0 : width(context, text); }
};

// The bar's items from the left, one rectangle each (a separator takes no room).
std::vector<MenuRect> lay_out_bar(const BuiltMenu& bar, const TextMeasure& measure);

struct MenuPanel {
  int32_t menu = 0;  // slot in the table
  MenuRect frame;
  std::vector<MenuRect> items;
  int32_t highlighted = -1;
  int32_t shortcut_x = 0;  // where shortcuts start, relative to frame.x
};

// A panel whose top-left corner is at (x, y), kept inside an area of the given size: moved left
// (or, when `flip_x` is given, to end at flip_x) where it would leave the right side, and up
// where it would leave the bottom.
MenuPanel lay_out_panel(const MenuTable& table, int32_t menu, const TextMeasure& measure,
                        int32_t x, int32_t y, int32_t area_width, int32_t area_height,
                        int32_t flip_x = -1);

}  // namespace mv
