// The object tree: every named engine object (layer, menu, script task, sound) is a node in one of
// four trees. Siblings are kept in ascending order of a 64-bit key; scripts name nodes by
// '/'-separated Shift-JIS paths relative to a current group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mv {

struct Engine;

enum NodeKind : uint8_t { kNodeObject = 0, kNodeGroup = 1 };

// What a node carries for the subsystem that owns its tree (task, layer, sound, menu record).
struct NodeRecord {
  virtual ~NodeRecord() = default;
};

struct Node;

// Lookup tables over the children of a node that has many, kept by insert_child and unlink, so
// that finding a child by name and the place of a new key cost the same beside 10 siblings or
// 10,000. The list stays the order; the tables only find places in it.
struct ChildIndex {
  std::unordered_multimap<std::string_view, Node*> by_name;  // views of the children's names
  std::multimap<int64_t, Node*> by_key;                      // in sibling order
};

struct Node {
  Node* first_child = nullptr;
  Node* last_child = nullptr;
  Node* previous_sibling = nullptr;
  Node* next_sibling = nullptr;
  Node* parent = nullptr;
  std::string name;
  int32_t name_length = 0;
  int32_t name_hash = 0;
  int32_t child_count = 0;
  int64_t order_key = 0;
  uint8_t kind = kNodeObject;
  bool linked = false;  // in its parent's list; an unlinked node keeps its parent reference
  // Bumped by every insertion into and unlink from this node's children, so that a walk can tell
  // whether its place in the list still holds.
  uint64_t children_version = 0;
  std::unique_ptr<NodeRecord> record;

  size_t store_index = 0;  // position in NodeStore::nodes
  // Among siblings of equal key the one linked last comes first; this tells which that is.
  uint64_t link_sequence = 0;
  std::unique_ptr<ChildIndex> child_index;             // over this node's children, once many
  std::multimap<int64_t, Node*>::iterator key_entry;  // this node in its parent's index
};

// Children a node has before its ChildIndex is made.
inline constexpr int32_t kChildIndexThreshold = 32;

// Owns every node, linked or not, so none is lost whatever the owning subsystem does with it.
struct NodeStore {
  std::vector<std::unique_ptr<Node>> nodes;
  // Allocations left before new_node fails; negative means no limit. Lets tests reach the
  // out-of-memory paths.
  int64_t allocations_left = -1;
};

struct ObjectTree {
  Node* root = nullptr;
  std::string current_group;  // the path scripts' names are relative to
};

struct ObjectTrees {
  NodeStore store;
  ObjectTree display;  // "W0"
  ObjectTree menu;     // "M0"
  ObjectTree task;     // "SYSTEM" and the unnamed group
  ObjectTree sound;    // "S0"
  // Children whose name hash matched during lookups this frame, and the highest such count.
  int64_t name_compares = 0;
  int64_t name_compares_max = 0;
};

// Sum of the bytes taken as signed 8-bit values.
int32_t name_hash(std::string_view name);

// A zero-filled node, or null when memory runs out (the caller reports 100010).
Node* new_node(NodeStore& store);
// Frees a node that is in no list, with its record. Its children must have been freed or moved.
void free_node(NodeStore& store, Node* node);

void insert_child(Node* parent, Node* node, int64_t key);
Node* nth_child(const Node* parent, int32_t n);
// Does nothing for null or a node that is not linked (already unlinked, or never inserted).
void unlink(Node* node);
int set_order_key(Node* node, int64_t key);
bool make_name(Node* node, const char* text, size_t length);
inline bool make_name(Node* node, std::string_view text) {
  return make_name(node, text.data(), text.size());
}

// Follows each '/'-terminated component of path from root; the last component is not looked up.
// A missing component reports 100230 and yields null.
Node* resolve_container(Engine& engine, std::string_view path, Node* root);
// kind_filter: 0 objects only, 1 groups only, anything else both.
// The first child of container named exactly `name`, or null.
Node* find_named_child(Engine& engine, const Node* container, std::string_view name,
                       int kind_filter);
Node* find_child(Engine& engine, std::string_view path, Node* root, int kind_filter);
// The same without reporting: null when any component is missing.
Node* find_node_quietly(Engine& engine, std::string_view path, Node* root, int kind_filter);

// The result of normalise_path: the path relative to the tree root.
// Returns 1 when the name ended with '/' (it names a group), 0 otherwise, -1 after reporting 100242.
int normalise_path(Engine& engine, std::string_view name, std::string_view current_group,
                   bool allow_spaces, std::string& result);

// The last component of a path (after the last '/').
std::string_view last_component(std::string_view path);

// Creates the four roots and their first children, in start-up order. False after reporting
// 100010.
bool create_tree_roots(Engine& engine);

// Creates a named node at a path (normalised already): resolves its container, names it and
// inserts it. Null after reporting (100230 or 100010).
Node* create_node_at(Engine& engine, std::string_view path, Node* root, uint8_t kind, int64_t key);

}  // namespace mv
