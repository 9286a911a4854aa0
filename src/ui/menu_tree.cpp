/*
 * Helpers over the shared object tree that find menu nodes, read the entry a node carries and
 * delete whole branches.
 */
#include "ui/menu_tree.h"

#include "common/sjis.h"
#include "core/engine.h"

namespace mv {

MenuEntry* menu_entry(const Node* node) {
  // The cast also gives null for a node without a record or with a record of another type.
  return node == nullptr ? nullptr : dynamic_cast<MenuEntry*>(node->record.get());
}

std::string menu_caption(std::string_view text) {
  return std::string(sjis_prefix(text, kMenuCaptionBytes));
}

int normalise_menu_path(Engine& engine, std::string_view name, std::string& path) {
  return normalise_path(engine, name, engine.trees.menu.current_group, false, path);
}

Node* find_menu_node(Engine& engine, std::string_view path, bool group) {
  return find_node_quietly(engine, path, engine.trees.menu.root, group ? kNodeGroup : kNodeObject);
}

void delete_menu_node(Engine& engine, Node* node) {
  // Each call unlinks the child it was given, so first_child moves on and the loop ends.
  while (Node* child = node->first_child) {
    delete_menu_node(engine, child);
  }
  unlink(node);
  free_node(engine.trees.store, node);
}

}  // namespace mv
