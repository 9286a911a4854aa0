/*
 * Turns a group of the menu tree into a flat table in which items refer to their submenus by slot
 * number. Captions are split into text, underlined letter and shortcut, and the tree is walked
 * depth first, each submenu taking the next free slot. The table holds copies, so no item points
 * back into the tree.
 */
#include "ui/menu_build.h"

#include <cctype>

#include "common/sjis.h"
#include "core/object_tree.h"
#include "ui/menu_tree.h"

namespace mv {

// For "S&ave", a tab and "Ctrl+S", text is "Save", underline 1, mnemonic 'A' and shortcut
// "Ctrl+S". A double-byte character is copied whole, so its second byte is never taken for a mark.
MenuItem item_from_caption(std::string_view caption) {
  MenuItem item;
  std::string* out = &item.text;
  for (size_t i = 0; i < caption.size();) {
    const size_t n = sjis_char_size(caption, i);
    const char c = caption[i];
    if (n == 1 && c == '\t' && out == &item.text) {
      out = &item.shortcut;
      i++;
      continue;
    }
    // A '&' at the very end marks nothing and is copied as it stands, as is one after the tab.
    if (n == 1 && c == '&' && out == &item.text && i + 1 < caption.size()) {
      i++;
      if (caption[i] == '&') {
        item.text.push_back('&');
        i++;
        continue;
      }
      // Only the first mark counts; later ones are dropped and their letters kept.
      if (item.underline < 0) {
        item.underline = static_cast<int32_t>(item.text.size());
        const unsigned char letter = static_cast<unsigned char>(caption[i]);
        if (sjis_char_size(caption, i) == 1 && std::isalnum(letter) != 0) {
          item.mnemonic = static_cast<char>(std::toupper(letter));
        }
      }
      continue;  // the marked character is copied next
    }
    out->append(caption.substr(i, n));
    i += n;
  }
  return item;
}

namespace {

struct Builder {
  MenuTable& table;
  bool stopped = false;  // the table is full: nothing more is added anywhere

  // Menus are reached by slot because adding one may move the others in memory.
  void fill(size_t slot, const Node* group) {
    for (const Node* child = group->first_child; child != nullptr && !stopped;
         child = child->next_sibling) {
      const MenuEntry* e = menu_entry(child);
      if (e != nullptr && e->visible == 0) {
        continue;
      }
      MenuItem item;
      if (e == nullptr || e->caption.empty()) {
        item.separator = true;
        item.greyed = true;
      } else {
        item = item_from_caption(e->caption);
        item.command = e->command;
        item.greyed = e->enabled == 0;
        item.checked = e->checked == 1;
      }
      if (!item.separator && child->kind == kNodeGroup && child->first_child != nullptr) {
        if (table.menus.size() >= kMenuTableSlots) {
          stopped = true;
          return;
        }
        item.submenu = static_cast<int32_t>(table.menus.size());
        table.menus.emplace_back();
        // Added before descending, so the item stays if the table fills up further down.
        table.menus[slot].items.push_back(item);
        fill(static_cast<size_t>(item.submenu), child);
        continue;
      }
      table.menus[slot].items.push_back(item);
    }
  }
};

}  // namespace

void build_menu(const Node* group, MenuTable& table) {
  table.menus.clear();
  table.menus.emplace_back();
  Builder{table}.fill(0, group);
}

void build_popup(const Node* group, MenuTable& table) {
  table.menus.clear();
  table.menus.resize(2);
  MenuItem holder;
  holder.text = kPopupHolderCaption;
  holder.command = kPopupHolderCommand;
  holder.submenu = 1;
  table.menus[0].items.push_back(holder);
  Builder{table}.fill(1, group);
}

}  // namespace mv
