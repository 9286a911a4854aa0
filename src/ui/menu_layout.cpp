/*
 * Turns built menus into rectangles by adding text widths to fixed paddings, without keeping
 * state. Separators get a rectangle too, so an item's index is also its rectangle's index.
 */
#include "ui/menu_layout.h"

#include <algorithm>

namespace mv {

std::vector<MenuRect> lay_out_bar(const BuiltMenu& bar, const TextMeasure& measure) {
  std::vector<MenuRect> rects;
  int32_t x = 0;
  for (const MenuItem& item : bar.items) {
    const int32_t w = item.separator ? 0 : measure.of(item.text) + 2 * kMenuBarPadding;
    rects.push_back({x, 0, w, kMenuBarHeight});
    x += w;
  }
  return rects;
}

MenuPanel lay_out_panel(const MenuTable& table, int32_t menu, const TextMeasure& measure,
                        int32_t x, int32_t y, int32_t area_width, int32_t area_height,
                        int32_t flip_x) {
  MenuPanel panel;
  panel.menu = menu;
  const BuiltMenu& m = table.menus[static_cast<size_t>(menu)];
  int32_t text_width = 0;
  int32_t shortcut_width = 0;
  int32_t height = 2 * kMenuBorder;
  for (const MenuItem& item : m.items) {
    text_width = std::max(text_width, measure.of(item.text));
    if (!item.shortcut.empty()) {
      shortcut_width = std::max(shortcut_width, measure.of(item.shortcut) + kMenuShortcutGap);
    }
    height += item.separator ? kMenuSeparatorHeight : kMenuItemHeight;
  }
  // A text of 50 and a shortcut of 30 give 2 + 24 + 50 + (30 + 24) + 20 = 150; without the
  // shortcut it is 96.
  const int32_t width =
      std::max(kMenuMinimumWidth, 2 * kMenuBorder + kMenuCheckColumn + text_width +
                                      shortcut_width + kMenuArrowColumn);
  if (x + width > area_width) {
    x = flip_x >= 0 ? flip_x - width : area_width - width;
  }
  if (y + height > area_height) {
    y = area_height - height;
  }
  // Done after the shifts, so a panel larger than the area keeps its top-left corner visible and
  // runs over the far edges.
  x = std::max(0, x);
  y = std::max(0, y);
  panel.frame = {x, y, width, height};
  panel.shortcut_x = kMenuBorder + kMenuCheckColumn + text_width + kMenuShortcutGap;
  int32_t top = y + kMenuBorder;
  for (const MenuItem& item : m.items) {
    const int32_t h = item.separator ? kMenuSeparatorHeight : kMenuItemHeight;
    // Rows are inset by the border on both sides and stacked without gaps.
    panel.items.push_back({x + kMenuBorder, top, width - 2 * kMenuBorder, h});
    top += h;
  }
  return panel;
}

}  // namespace mv
