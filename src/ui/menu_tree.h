// The menu tree: entries and groups under the menu root, each node carrying a MenuEntry. Scripts
// name them by paths relative to the menu group path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/object_tree.h"

namespace mv {

struct Engine;

// A caption buffer holds 260 bytes and its terminator.
inline constexpr size_t kMenuCaptionBytes = 260;

struct MenuEntry final : NodeRecord {
  std::string caption;  // Shift-JIS; empty: a separator
  uint8_t visible = 1;
  int16_t enabled = 1;
  uint8_t checked = 0;
  int64_t command = 0;  // sent as the menu command when chosen
};

// The entry a menu node carries, or null.
MenuEntry* menu_entry(const Node* node);

// The caption cut to the buffer, never inside a double-byte character.
std::string menu_caption(std::string_view text);

// Normalises a script's path against the menu group path: 1 a group, 0 an entry, -1 after
// reporting a bad path.
int normalise_menu_path(Engine& engine, std::string_view name, std::string& path);

// The node at a normalised path, or null; a missing group on the way is no error here.
Node* find_menu_node(Engine& engine, std::string_view path, bool group);

// Removes a node; a group goes with all its descendants, children first.
void delete_menu_node(Engine& engine, Node* node);

}  // namespace mv
