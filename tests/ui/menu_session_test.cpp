// Menus without a display: captions into items, where the panels stand, and what the mouse and
// the keys do to an open menu, on a table made by hand and text 6 pixels a byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/menu_build.h"
#include "ui/menu_layout.h"
#include "ui/menu_session.h"

namespace mv {
namespace {

using platform::Event;
using platform::EventType;

int32_t six_a_byte(void*, std::string_view s) { return static_cast<int32_t>(s.size()) * 6; }

MenuItem item(const char* caption, int64_t command, int32_t submenu = -1) {
  MenuItem i = item_from_caption(caption);
  i.command = command;
  i.submenu = submenu;
  return i;
}

MenuItem separator() {
  MenuItem i;
  i.separator = true;
  i.greyed = true;
  return i;
}

// Bar: &File (menu 1), &Edit (menu 2), Help (a command of its own).
// File: &Open 11, separator, &Recent > (menu 3), &Quit 13 (greyed).
// Edit: &Copy 21, &Paste 22.  Recent: &One 31.
struct Menus {
  MenuTable table;
  std::vector<MenuRect> bar;
  MenuView view;
  MenuSession s;

  Menus() {
    table.menus.resize(4);
    table.menus[0].items = {item("&File", 0, 1), item("&Edit", 0, 2), item("Help", 40)};
    MenuItem quit = item("&Quit", 13);
    quit.greyed = true;
    table.menus[1].items = {item("&Open\tCtrl+O", 11), separator(), item("&Recent", 0, 3), quit};
    table.menus[2].items = {item("&Copy", 21), item("&Paste", 22)};
    table.menus[3].items = {item("&One", 31)};
    view.table = &table;
    view.measure = {nullptr, six_a_byte};
    bar = lay_out_bar(table.menus[0], view.measure);
    view.bar = &bar;
    view.width = 320;
    view.height = 240;
  }

  MenuResult send(EventType type, int x = 0, int y = 0, uint8_t key = 0) {
    Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.key = key;
    e.button = platform::kVkLeftButton;
    return menu_event(s, view, e);
  }
  MenuResult key(uint8_t k) { return send(EventType::KeyDown, 0, 0, k); }
  // A click: down and up at one point.
  MenuResult click(int x, int y) {
    MenuResult down = send(EventType::MouseButtonDown, x, y);
    MenuResult up = send(EventType::MouseButtonUp, x, y);
    return up.chosen ? up : down;
  }
  // The middle of item i of open panel p.
  std::pair<int, int> at(size_t p, size_t i) const {
    const MenuRect& r = s.panels[p].items[i];
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

TEST(MenuCaptions, MarksAndShortcutsAreTakenOut) {
  struct Case {
    const char* caption;
    const char* text;
    const char* shortcut;
    int32_t underline;
    char mnemonic;
  };
  const Case cases[] = {
      {"&File", "File", "", 0, 'F'},
      {"Save &as...\tCtrl+S", "Save as...", "Ctrl+S", 5, 'A'},
      {"Fish && Chips", "Fish & Chips", "", -1, 0},
      {"Trailing&", "Trailing&", "", -1, 0},
      // A double-byte character whose trail byte is a backslash stays whole.
      {"\x83\x5C&x", "\x83\x5C" "x", "", 2, 'X'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const MenuItem i = item_from_caption(c.caption);
    EXPECT_EQ(i.text, c.text);
    EXPECT_EQ(i.shortcut, c.shortcut);
    EXPECT_EQ(i.underline, c.underline);
    EXPECT_EQ(i.mnemonic, c.mnemonic);
  }
}

TEST(MenuLayout, PanelsStayInsideThePicture) {
  Menus m;
  const TextMeasure& measure = m.view.measure;
  // Along the bar: each item its text and padding wide.
  ASSERT_EQ(m.bar.size(), 3u);
  EXPECT_EQ(m.bar[1].x, m.bar[0].width);
  EXPECT_EQ(m.bar[0].width, 4 * 6 + 2 * kMenuBarPadding);
  const MenuPanel p = lay_out_panel(m.table, 1, measure, 10, 20, 320, 240);
  EXPECT_EQ(p.frame.x, 10);
  EXPECT_EQ(p.frame.height, 2 * kMenuBorder + 3 * kMenuItemHeight + kMenuSeparatorHeight);
  EXPECT_EQ(p.items[2].y, 20 + kMenuBorder + kMenuItemHeight + kMenuSeparatorHeight);
  // At the bottom-right corner it moves up and left; a submenu flips to its parent's left.
  const MenuPanel corner = lay_out_panel(m.table, 1, measure, 315, 235, 320, 240);
  EXPECT_EQ(corner.frame.x + corner.frame.width, 320);
  EXPECT_EQ(corner.frame.y + corner.frame.height, 240);
  const MenuPanel flipped = lay_out_panel(m.table, 3, measure, 300, 0, 320, 240, 200);
  EXPECT_EQ(flipped.frame.x + flipped.frame.width, 200);
  // Larger than the picture: pinned to its top-left.
  const MenuPanel tiny = lay_out_panel(m.table, 1, measure, 5, 5, 20, 20);
  EXPECT_EQ(tiny.frame.x, 0);
  EXPECT_EQ(tiny.frame.y, 0);
}

TEST(MenuSession, TheMouseOpensTheBarFollowsSubmenusAndChooses) {
  Menus m;
  // A click on File opens its panel under it; the game does not see the click.
  MenuResult r = m.click(m.bar[0].x + 3, 5);
  EXPECT_TRUE(r.taken);
  ASSERT_TRUE(m.s.open);
  ASSERT_EQ(m.s.panels.size(), 1u);
  EXPECT_EQ(m.s.panels[0].frame.y, kMenuBarHeight);
  // Moving onto Edit on the bar switches menus.
  m.send(EventType::MouseMove, m.bar[1].x + 3, 5);
  EXPECT_EQ(m.s.bar_item, 1);
  m.send(EventType::MouseMove, m.bar[0].x + 3, 5);
  // Recent opens its submenu on hovering; a click on the separator or the greyed Quit does not
  // choose.
  auto [rx, ry] = m.at(0, 2);
  m.send(EventType::MouseMove, rx, ry);
  ASSERT_EQ(m.s.panels.size(), 2u);
  EXPECT_EQ(m.s.panels[1].menu, 3);
  auto [sx, sy] = m.at(0, 1);
  EXPECT_FALSE(m.click(sx, sy).chosen);
  auto [qx, qy] = m.at(0, 3);
  EXPECT_FALSE(m.click(qx, qy).chosen);
  EXPECT_TRUE(m.s.open);
  m.send(EventType::MouseMove, rx, ry);
  auto [ox, oy] = m.at(1, 0);
  m.send(EventType::MouseMove, ox, oy);
  r = m.click(ox, oy);
  EXPECT_TRUE(r.chosen);
  EXPECT_EQ(r.command, 31);
  EXPECT_FALSE(m.s.open);
  // Help has no menu: a click on it chooses it at once.
  r = m.click(m.bar[2].x + 3, 5);
  EXPECT_TRUE(r.chosen);
  EXPECT_EQ(r.command, 40);
  // A click beside an open menu closes it and is swallowed; with nothing open it is the game's.
  m.click(m.bar[0].x + 3, 5);
  r = m.click(300, 200);
  EXPECT_TRUE(r.taken);
  EXPECT_FALSE(r.chosen);
  EXPECT_FALSE(m.s.open);
  EXPECT_FALSE(m.click(300, 200).taken);
}

TEST(MenuSession, KeysMoveChooseAndClose) {
  constexpr uint8_t kReturn = 0x0D, kEscape = 0x1B, kLeft = 0x25, kUp = 0x26, kRight = 0x27,
                    kDown = 0x28;
  struct Case {
    const char* name;
    std::vector<uint8_t> keys;
    bool chosen;
    int64_t command;
  };
  const Case cases[] = {
      {"down skips the separator", {kDown, kDown, kRight, kReturn}, true, 31},
      {"up wraps to the greyed item, which is not chosen", {kUp, kReturn}, false, 0},
      {"a letter chooses", {'O'}, true, 11},
      {"a letter opens a submenu, another chooses in it", {'R', 'O'}, true, 31},
      {"right moves along the bar", {kRight, kDown, kReturn}, true, 22},
      {"left from the first wraps to Help, Return chooses it", {kLeft, kReturn}, true, 40},
      {"escape leaves a submenu first", {kDown, kDown, kRight, kEscape, kUp, kReturn}, true, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menus m;
    m.click(m.bar[0].x + 3, 5);
    m.key(0x24);  // Home: no menu key, swallowed
    MenuResult r;
    for (uint8_t k : c.keys) {
      r = m.key(k);
      EXPECT_TRUE(r.taken);
    }
    EXPECT_EQ(r.chosen, c.chosen);
    EXPECT_EQ(r.command, c.command);
    EXPECT_TRUE(c.chosen || m.s.underlines);
  }
  Menus m;
  m.click(m.bar[0].x + 3, 5);
  m.key(kEscape);
  EXPECT_FALSE(m.s.open);
}

TEST(MenuSession, APopupOpensAtItsPointAndClosesWhenTheWindowGoesInactive) {
  Menus m;
  MenuTable popup;
  popup.menus.resize(2);
  popup.menus[0].items = {item(kPopupHolderCaption, kPopupHolderCommand, 1)};
  popup.menus[1].items = {item("&Yes", 7), item("&No", 8)};
  m.view.table = &popup;
  m.view.bar = nullptr;
  open_popup_session(m.s, m.view, 1, 100, 60);
  ASSERT_EQ(m.s.panels.size(), 1u);
  EXPECT_EQ(m.s.panels[0].frame.x, 100);
  EXPECT_EQ(m.s.panels[0].frame.y, 60);
  // The bar's rows are the game's while a popup is open.
  m.send(EventType::MouseMove, 5, 5);
  EXPECT_TRUE(m.s.open);
  m.send(EventType::Deactivated);
  EXPECT_FALSE(m.s.open);
  open_popup_session(m.s, m.view, 1, 100, 60);
  auto [x, y] = m.at(0, 1);
  MenuResult r = m.click(x, y);
  EXPECT_TRUE(r.chosen);
  EXPECT_EQ(r.command, 8);
}

}  // namespace
}  // namespace mv
