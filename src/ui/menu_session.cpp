/*
 * Runs an open menu as a state machine: each event goes through menu_event, which changes the
 * MenuSession and reports what happened in a MenuResult. The session holds a stack of panels,
 * outermost first, where a deeper panel is the submenu of an item in the one before it. Mouse and
 * keyboard share the helpers that open submenus and choose commands. A bar session may be open
 * with no panel at all, when its item has no menu to open, and the key and button handling treat
 * that case apart. The view supplies tables and sizes and is only read.
 */
#include "ui/menu_session.h"

namespace mv {

namespace {

using platform::Event;
using platform::EventType;

constexpr uint8_t kVkReturn = 0x0D;
constexpr uint8_t kVkEscape = 0x1B;
constexpr uint8_t kVkLeft = 0x25;
constexpr uint8_t kVkUp = 0x26;
constexpr uint8_t kVkRight = 0x27;
constexpr uint8_t kVkDown = 0x28;

const BuiltMenu& menu_of(const MenuView& view, int32_t slot) {
  return view.table->menus[static_cast<size_t>(slot)];
}

const MenuItem& item_of(const MenuView& view, const MenuPanel& p, int32_t i) {
  return menu_of(view, p.menu).items[static_cast<size_t>(i)];
}

// A negative submenu means none and slot 0 is the bar, so only positive slots open. Greyed items
// neither open nor choose.
bool opens_submenu(const MenuItem& item) { return item.submenu > 0 && !item.greyed; }
bool choosable(const MenuItem& item) { return !item.separator && !item.greyed && item.submenu < 0; }

// Opens the submenu of panel p's item i to its right (or its left near the edge).
void open_submenu(MenuSession& s, const MenuView& view, size_t p, int32_t i, bool select_first) {
  // Drops panels deeper than p first, so the child lands directly after its parent. The references
  // below are taken after this and not used after the push_back, which may move the panels.
  s.panels.resize(p + 1);
  const MenuPanel& parent = s.panels[p];
  const MenuRect& r = parent.items[static_cast<size_t>(i)];
  // The child overlaps its parent by two borders and starts one border above the row, so its first
  // item lines up with it. A parent at 100 with width 96 puts the child at 194, or makes it end at
  // 102 when flipped.
  MenuPanel child = lay_out_panel(*view.table, item_of(view, parent, i).submenu, view.measure,
                                  parent.frame.x + parent.frame.width - 2 * kMenuBorder,
                                  r.y - kMenuBorder, view.width, view.height,
                                  parent.frame.x + 2 * kMenuBorder);
  if (select_first) {
    const auto& items = menu_of(view, child.menu).items;
    for (size_t k = 0; k < items.size(); k++) {
      if (!items[k].separator) {
        child.highlighted = static_cast<int32_t>(k);
        break;
      }
    }
  }
  s.panels.push_back(std::move(child));
}

// The one place that returns a command. The session is already closed when the caller receives it.
MenuResult choose(MenuSession& s, int64_t command) {
  close_session(s);
  return {true, true, true, command};
}

// Return, or the item's letter: opens a submenu or chooses.
MenuResult activate(MenuSession& s, const MenuView& view, size_t p, int32_t i) {
  const MenuItem& item = item_of(view, s.panels[p], i);
  // Set before anything opens, so a greyed item reached by its letter is still highlighted though
  // nothing else happens.
  s.panels[p].highlighted = i;
  if (opens_submenu(item)) {
    open_submenu(s, view, p, i, true);
  } else if (choosable(item)) {
    return choose(s, item.command);
  }
  return {true, true, false, 0};
}


// Wraps at both ends: with 4 items, going down from 3 gives (3 + 1 + 4) % 4 = 0. With no
// highlight, down starts at the first item and up at the last. Greyed items can be highlighted,
// separators cannot. A menu of separators alone leaves the highlight unchanged, and an empty one
// skips the loop and its modulo.
void step_highlight(const MenuView& view, MenuPanel& p, int32_t direction) {
  const auto& items = menu_of(view, p.menu).items;
  const auto n = static_cast<int32_t>(items.size());
  int32_t i = p.highlighted;
  for (int32_t tries = 0; tries < n; tries++) {
    i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
    if (!items[static_cast<size_t>(i)].separator) {
      p.highlighted = i;
      return;
    }
  }
}

// The next bar item that is no separator, from `from` in `direction`.
int32_t next_bar_item(const MenuView& view, int32_t from, int32_t direction) {
  const auto& items = menu_of(view, 0).items;
  const auto n = static_cast<int32_t>(items.size());
  int32_t i = from;
  for (int32_t tries = 0; tries < n; tries++) {
    i = (i + direction + n) % n;
    if (!items[static_cast<size_t>(i)].separator) {
      return i;
    }
  }
  // Reached only when the bar has no item other than separators.
  return from;
}

// Left and right along the bar: the item's menu opens with its first item highlighted.
void move_along_bar(MenuSession& s, const MenuView& view, int32_t item) {
  // This replaces the session, so the highlight has to be set afterwards. An item that opens no
  // menu leaves no panel to highlight.
  open_bar_session(s, view, item);
  if (!s.panels.empty()) {
    step_highlight(view, s.panels[0], 1);
  }
}

// Return or a click on a bar item without a menu.
MenuResult activate_bar(MenuSession& s, const MenuView& view, int32_t item) {
  const MenuItem& bar_item = menu_of(view, 0).items[static_cast<size_t>(item)];
  if (bar_item.submenu < 0 && choosable(bar_item)) {
    return choose(s, bar_item.command);
  }
  return {true, false, false, 0};
}

// Keys go to the deepest panel. Arrows, Return and Escape are handled first, then item letters;
// other keys are swallowed without effect.
MenuResult on_key(MenuSession& s, const MenuView& view, uint8_t key) {
  s.underlines = true;
  MenuResult taken{true, true, false, 0};
  if (s.panels.empty()) {  // a bar item without a menu
    if (key == kVkReturn) {
      return activate_bar(s, view, s.bar_item);
    }
    if (key == kVkEscape) {
      close_session(s);
    } else if (key == kVkLeft || key == kVkRight) {
      move_along_bar(s, view, next_bar_item(view, s.bar_item, key == kVkLeft ? -1 : 1));
    }
    return taken;
  }
  const size_t deepest = s.panels.size() - 1;
  // Refers into the panel stack, so each case that pops, closes or opens something returns at once
  // and does not touch p again.
  MenuPanel& p = s.panels[deepest];
  switch (key) {
    case kVkEscape:
      if (s.panels.size() > 1) {
        s.panels.pop_back();
      } else {
        close_session(s);
      }
      return taken;
    case kVkUp:
    case kVkDown:
      step_highlight(view, p, key == kVkUp ? -1 : 1);
      return taken;
    case kVkRight:
      if (p.highlighted >= 0 && opens_submenu(item_of(view, p, p.highlighted))) {
        open_submenu(s, view, deepest, p.highlighted, true);
      } else if (s.on_bar) {
        move_along_bar(s, view, next_bar_item(view, s.bar_item, 1));
      }
      return taken;
    case kVkLeft:
      if (s.panels.size() > 1) {
        s.panels.pop_back();
      } else if (s.on_bar) {
        move_along_bar(s, view, next_bar_item(view, s.bar_item, -1));
      }
      return taken;
    case kVkReturn:
      return p.highlighted >= 0 ? activate(s, view, deepest, p.highlighted) : taken;
    default:
      break;
  }
  const auto& items = menu_of(view, p.menu).items;
  // The first match wins, even if greyed, so a letter used twice reaches only the earlier item.
  // Mnemonics are compared with virtual key codes, which for letters equal the capitals: F is
  // 0x46.
  for (size_t i = 0; i < items.size(); i++) {
    if (items[i].mnemonic != 0 && static_cast<uint8_t>(items[i].mnemonic) == key) {
      return activate(s, view, deepest, static_cast<int32_t>(i));
    }
  }
  return {true, false, false, 0};
}

struct Hit {
  int32_t panel = -1;  // -1: no panel
  int32_t item = -1;
};

Hit hit_at(const MenuSession& s, int32_t x, int32_t y) {
  // Searches from the deepest panel because submenus lie over their parents. The decrement sits in
  // the condition, so the unsigned index stops after 0 and does not wrap.
  for (size_t p = s.panels.size(); p-- > 0;) {
    const MenuPanel& panel = s.panels[p];
    if (!panel.frame.contains(x, y)) {
      continue;
    }
    for (size_t i = 0; i < panel.items.size(); i++) {
      if (panel.items[i].contains(x, y)) {
        return {static_cast<int32_t>(p), static_cast<int32_t>(i)};
      }
    }
    return {static_cast<int32_t>(p), -1};  // on the border
  }
  return {};
}

MenuResult on_move(MenuSession& s, const MenuView& view, int32_t x, int32_t y) {
  const Hit hit = hit_at(s, x, y);
  if (hit.panel < 0) {
    // Sliding along an open bar switches menus without a click. Elsewhere outside the panels, the
    // highlight and open submenus stay as they are.
    const int32_t bar = s.on_bar ? bar_item_at(view, x, y) : -1;
    if (bar >= 0 && bar != s.bar_item) {
      open_bar_session(s, view, bar);
      return {true, true, false, 0};
    }
    return {true, false, false, 0};
  }
  const auto p = static_cast<size_t>(hit.panel);
  MenuPanel& panel = s.panels[p];
  const int32_t wanted =
      hit.item >= 0 && !item_of(view, panel, hit.item).separator ? hit.item : -1;
  // Nothing changes while the pointer stays on the same item, so coming back from a submenu to the
  // item that opened it does not close and rebuild it.
  if (wanted == panel.highlighted && (wanted < 0 || s.panels.size() == p + 1 ||
                                      opens_submenu(item_of(view, panel, wanted)))) {
    return {true, false, false, 0};
  }
  panel.highlighted = wanted;
  s.panels.resize(p + 1);
  if (wanted >= 0 && opens_submenu(item_of(view, s.panels[p], wanted))) {
    // Opened by mouse, the submenu starts without a highlight, unlike one opened by key.
    open_submenu(s, view, p, wanted, false);
  }
  return {true, true, false, 0};
}

}  // namespace

// The view must carry the table that the index names, and its slot 1 must exist, since that is the
// menu shown.
void open_popup_session(MenuSession& s, const MenuView& view, int32_t table, int32_t x,
                        int32_t y) {
  close_session(s);
  s.open = true;
  s.table = table;
  s.panels.push_back(lay_out_panel(*view.table, 1, view.measure, x, y, view.width, view.height));
}

void open_bar_session(MenuSession& s, const MenuView& view, int32_t item) {
  // Read before close_session resets it, so underlines switched on by a key last while moving
  // along the bar.
  const bool underlines = s.open && s.underlines;
  close_session(s);
  s.open = true;
  s.table = 0;
  s.on_bar = true;
  s.bar_item = item;
  s.underlines = underlines;
  const MenuItem& bar_item = menu_of(view, 0).items[static_cast<size_t>(item)];
  if (opens_submenu(bar_item)) {
    const MenuRect& r = (*view.bar)[static_cast<size_t>(item)];
    s.panels.push_back(lay_out_panel(*view.table, bar_item.submenu, view.measure, r.x,
                                     kMenuBarHeight, view.width, view.height));
  }
}

// Resets every field to its default, which also destroys the panels; references into them are
// invalid afterwards.
void close_session(MenuSession& s) { s = MenuSession{}; }

int32_t bar_item_at(const MenuView& view, int32_t x, int32_t y) {
  if (view.bar == nullptr || y < 0 || y >= kMenuBarHeight) {
    return -1;
  }
  for (size_t i = 0; i < view.bar->size(); i++) {
    if ((*view.bar)[i].width > 0 && (*view.bar)[i].contains(x, y)) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// While closed, only a left press on a bar item is taken; other events return the default result.
MenuResult menu_event(MenuSession& s, const MenuView& view, const Event& e) {
  if (!s.open) {
    if (e.type == EventType::MouseButtonDown && e.button == platform::kVkLeftButton) {
      const int32_t bar = bar_item_at(view, e.x, e.y);
      if (bar >= 0) {
        open_bar_session(s, view, bar);
        return {true, true, false, 0};
      }
    }
    return {};
  }
  switch (e.type) {
    case EventType::MouseMove:
      return on_move(s, view, e.x, e.y);
    case EventType::MouseButtonDown: {
      // A press on a panel is only swallowed, as the choice is made on release. This lets one drag
      // work: press the bar, move to an item, let go.
      if (hit_at(s, e.x, e.y).panel >= 0) {
        return {true, false, false, 0};
      }
      const int32_t bar = s.on_bar ? bar_item_at(view, e.x, e.y) : -1;
      if (bar >= 0 && bar != s.bar_item) {
        open_bar_session(s, view, bar);
      } else {
        close_session(s);  // a click beside the menu, or on its own bar item again
      }
      return {true, true, false, 0};
    }
    case EventType::MouseButtonUp: {
      const Hit hit = hit_at(s, e.x, e.y);
      if (hit.panel >= 0 && hit.item >= 0) {
        const MenuItem& item = item_of(view, s.panels[static_cast<size_t>(hit.panel)], hit.item);
        if (choosable(item)) {
          return choose(s, item.command);
        }
      } else if (hit.panel < 0 && s.on_bar && s.panels.empty() &&
                 bar_item_at(view, e.x, e.y) == s.bar_item) {
        // A bar item without a menu acts on release over that same item, after the press has
        // opened its empty session.
        return activate_bar(s, view, s.bar_item);
      }
      return {true, false, false, 0};
    }
    case EventType::KeyDown:
      return on_key(s, view, e.key);
    case EventType::KeyUp:
    case EventType::TextInput:
      return {true, false, false, 0};
    case EventType::Deactivated:
      close_session(s);
      return {false, true, false, 0};
    default:
      return {};
  }
}

}  // namespace mv
