/*
 * Keeps named nodes in sibling lists ordered by key and turns script paths into nodes.
 * create_tree_roots builds the four trees; afterwards a name goes through normalise_path, then
 * resolve_container walks its groups, and find_named_child or insert_child works on the last one.
 * The NodeStore owns the memory while the lists only link nodes, so a node has to be unlinked
 * before it is freed. A parent with many children also carries a ChildIndex, which insert_child,
 * unlink and make_name must keep in step with the list. The index is optional: when memory for it
 * runs out it is dropped and lookups walk the list instead.
 */
#include "core/object_tree.h"

#include <new>

#include "common/sjis.h"
#include "core/errors.h"
#include "core/engine.h"

namespace mv {

namespace {

constexpr int32_t kErrNoMemory = 100010;
constexpr int32_t kErrNoSuchElement = 100230;
constexpr int32_t kErrSpaceInPath = 100242;

// Position of the next single-byte `c` at or after `from`, stepping over double-byte characters.
size_t find_byte(std::string_view text, char c, size_t from) {
  for (size_t i = from; i < text.size();) {
    size_t n = sjis_char_size(text, i);
    if (n == 1 && text[i] == c) {
      return i;
    }
    i += n;
  }
  return std::string_view::npos;
}

bool contains_any(std::string_view text, std::string_view set) {
  for (char c : set) {
    if (find_byte(text, c, 0) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {

// Sibling order: by key, and among equal keys the one linked last first.
bool comes_before(const Node& a, const Node& b) {
  // Two children with key 100 and link sequences 1 and 2 stand as 2, 1. insert_child gives the
  // list this same order, so a choice made through the name table agrees with a walk of the list.
  return a.order_key < b.order_key ||
         (a.order_key == b.order_key && a.link_sequence > b.link_sequence);
}

bool kind_matches(const Node& node, int kind_filter) {
  return (kind_filter != 0 && kind_filter != 1) || node.kind == kind_filter;
}

// Siblings may share a name, so the entry is picked by node pointer among the equal ones. The
// search uses node->name, which must still be the text the entry was added under.
void remove_name_entry(ChildIndex& index, Node* node) {
  auto [first, last] = index.by_name.equal_range(node->name);
  for (auto it = first; it != last; ++it) {
    if (it->second == node) {
      index.by_name.erase(it);
      return;
    }
  }
}

// Makes the tables of a parent that has just passed the threshold. Without memory the parent
// simply goes on without them.
void build_child_index(Node* parent) {
  // The tables are filled in a local and handed over only when complete. If memory fails halfway
  // the parent has no index, and the key_entry values already set go unread, since unlink uses
  // them only through an index. The next insertion that leaves 32 or more children tries again.
  try {
    auto index = std::make_unique<ChildIndex>();
    // Room for twice the present children: at 32 the table takes 64 names before it has to rehash.
    index->by_name.reserve(static_cast<size_t>(parent->child_count) * 2);
    for (Node* child = parent->first_child; child != nullptr; child = child->next_sibling) {
      // The list is already in key order, so each entry belongs at the end. The hint makes that
      // cheap and keeps equal keys in list order.
      child->key_entry = index->by_key.emplace_hint(index->by_key.end(), child->order_key, child);
      index->by_name.emplace(child->name, child);
    }
    parent->child_index = std::move(index);
  } catch (const std::bad_alloc&) {
    parent->child_index.reset();
  }
}

}  // namespace

// With an index, the name table gives the candidates; without one, the list is walked from the
// front. Both ways return the match that stands first among the siblings, and both count their
// candidates in name_compares.
Node* find_named_child(Engine& engine, const Node* parent, std::string_view name,
                       int kind_filter) {
  ObjectTrees& trees = engine.trees;
  if (const ChildIndex* index = parent->child_index.get()) {
    // The name table holds equal names in no useful order, so all of them are looked at and the
    // earliest sibling of the wanted kind is kept.
    Node* first = nullptr;
    auto [from, to] = index->by_name.equal_range(name);
    for (auto it = from; it != to; ++it) {
      trees.name_compares++;
      Node* child = it->second;
      if (kind_matches(*child, kind_filter) && (first == nullptr || comes_before(*child, *first))) {
        first = child;
      }
    }
    return first;
  }
  // The hash only rules children out. "ab" and "ba" both sum to 195, so a match still needs the
  // full comparison below.
  int32_t hash = name_hash(name);
  for (Node* child = parent->first_child; child != nullptr; child = child->next_sibling) {
    if (child->name_hash != hash) {
      continue;
    }
    trees.name_compares++;
    if (!kind_matches(*child, kind_filter)) {
      continue;
    }
    if (child->name == name) {
      return child;
    }
  }
  return nullptr;
}

namespace {

// Gives an unlinked node, or null with nothing left behind: when the name cannot be stored, the
// node goes back to the store.
Node* new_named_node(NodeStore& store, std::string_view name, uint8_t kind) {
  Node* node = new_node(store);
  if (node == nullptr) {
    return nullptr;
  }
  if (!make_name(node, name)) {
    free_node(store, node);
    return nullptr;
  }
  node->kind = kind;
  return node;
}

}  // namespace

// The cast fixes the sign whatever the platform's char is: byte 0x83 adds -125 everywhere.
int32_t name_hash(std::string_view name) {
  int32_t hash = 0;
  for (char c : name) {
    hash += static_cast<int8_t>(c);
  }
  return hash;
}

// The node sits behind its own pointer, so its address holds while the vector grows or free_node
// reorders it. Sibling links and the name views in a ChildIndex depend on that.
Node* new_node(NodeStore& store) {
  if (store.allocations_left == 0) {
    return nullptr;
  }
  try {
    store.nodes.push_back(std::make_unique<Node>());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Only a successful allocation uses up the allowance; a negative value stays as it is and never
  // reaches 0.
  if (store.allocations_left > 0) {
    store.allocations_left--;
  }
  Node* node = store.nodes.back().get();
  node->store_index = store.nodes.size() - 1;
  return node;
}

// The pointer must match the slot that store_index names, so null and a live node of another store
// are ignored.
void free_node(NodeStore& store, Node* node) {
  if (node == nullptr || node->store_index >= store.nodes.size() ||
      store.nodes[node->store_index].get() != node) {
    return;
  }
  size_t index = node->store_index;
  // The last node moves into the gap, so freeing takes the same time at any store size. Its
  // store_index must follow, or its own release would miss its slot.
  if (index != store.nodes.size() - 1) {
    std::swap(store.nodes[index], store.nodes.back());
    store.nodes[index]->store_index = index;
  }
  store.nodes.pop_back();
}

// Expects a node that is in no list, as its sibling links are overwritten. The new node goes in
// front of equal keys: 20 put into 10, 20, 20, 30 lands second.
void insert_child(Node* parent, Node* node, int64_t key) {
  node->previous_sibling = nullptr;
  node->next_sibling = nullptr;
  ChildIndex* index = parent->child_index.get();
  // The first sibling with an equal or greater key, which the node goes in front of; null: the end.
  Node* at = nullptr;
  std::multimap<int64_t, Node*>::iterator hint;
  if (index != nullptr) {
    hint = index->by_key.lower_bound(key);
    at = hint == index->by_key.end() ? nullptr : hint->second;
  } else if (parent->last_child != nullptr && parent->last_child->order_key >= key) {
    // Reached only when the last key is not below the new one, so the walk stops at a child before
    // running off the end. A key above all others skips the walk and is appended.
    at = parent->first_child;
    while (at->order_key < key) {
      at = at->next_sibling;
    }
  }
  if (at != nullptr) {
    node->next_sibling = at;
    node->previous_sibling = at->previous_sibling;
    if (at->previous_sibling != nullptr) {
      at->previous_sibling->next_sibling = node;
    } else {
      parent->first_child = node;
    }
    at->previous_sibling = node;
  } else {
    node->previous_sibling = parent->last_child;
    if (parent->last_child != nullptr) {
      parent->last_child->next_sibling = node;
    } else {
      parent->first_child = node;
    }
    parent->last_child = node;
  }
  node->order_key = key;
  node->parent = parent;
  node->linked = true;
  parent->child_count++;
  parent->children_version++;
  // The version has just been raised and never goes down, so each link gets a higher sequence than
  // every earlier one under this parent, which is what comes_before relies on.
  node->link_sequence = parent->children_version;
  if (index != nullptr) {
    try {
      // The hint is the first entry with an equal or greater key, so the new entry lands in front
      // of it, just as in the list. Should the second table fail after the first took the node,
      // both are dropped together.
      node->key_entry = index->by_key.emplace_hint(hint, key, node);
      index->by_name.emplace(node->name, node);
    } catch (const std::bad_alloc&) {
      parent->child_index.reset();  // the list is whole; lookups walk it again
    }
  } else if (parent->child_count >= kChildIndexThreshold) {
    build_child_index(parent);
  }
}

// Counts from 1 and walks from the nearer end: for the 4th of 5 children it takes one step back
// from the last. Zero or a negative n gives the first child, and n above the count gives null.
Node* nth_child(const Node* parent, int32_t n) {
  if (n > parent->child_count) {
    return nullptr;
  }
  if (n > parent->child_count / 2) {  // nearer the end: walk back from the last child
    Node* child = parent->last_child;
    for (int32_t i = parent->child_count; i > n && child != nullptr; i--) {
      child = child->previous_sibling;
    }
    return child;
  }
  Node* child = parent->first_child;
  for (int32_t i = 1; i < n && child != nullptr; i++) {
    child = child->next_sibling;
  }
  return child;
}

// Takes the node out of the list and the index but leaves it in the store. Its parent and sibling
// pointers keep their old values, so `linked` is what tells whether it is in a list.
void unlink(Node* node) {
  // A second unlink would take a live sibling's place in the list and the count.
  if (node == nullptr || node->parent == nullptr || !node->linked) {
    return;
  }
  Node* parent = node->parent;
  if (parent->child_count == 1) {
    parent->first_child = nullptr;
    parent->last_child = nullptr;
  } else {
    if (parent->first_child == node) {
      parent->first_child = node->next_sibling;
    }
    if (parent->last_child == node) {
      parent->last_child = node->previous_sibling;
    }
    if (node->previous_sibling != nullptr) {
      node->previous_sibling->next_sibling = node->next_sibling;
    }
    if (node->next_sibling != nullptr) {
      node->next_sibling->previous_sibling = node->previous_sibling;
    }
  }
  parent->child_count--;
  parent->children_version++;
  node->linked = false;
  // key_entry leads straight to this node's entry among equal keys and is valid only while this
  // index exists. The index survives a fall below the threshold and goes with the last child.
  if (ChildIndex* index = parent->child_index.get()) {
    index->by_key.erase(node->key_entry);
    remove_name_entry(*index, node);
    if (parent->child_count == 0) {
      parent->child_index.reset();
    }
  }
}

// Returns 1 when the node was moved. Relinking puts it in front of siblings that already have the
// new key and raises the parent's children_version twice. Setting the key it already has changes
// nothing, so its place among equals stays.
int set_order_key(Node* node, int64_t key) {
  if (node == nullptr || node->order_key == key || node->parent == nullptr || !node->linked) {
    return 0;
  }
  Node* parent = node->parent;
  unlink(node);
  insert_child(parent, node, key);
  return 1;
}

bool make_name(Node* node, const char* text, size_t length) {
  // A linked node's name is a key of its parent's index: out before the change, in after it.
  ChildIndex* index = node->linked && node->parent != nullptr ? node->parent->child_index.get()
                                                              : nullptr;
  if (index != nullptr) {
    remove_name_entry(*index, node);
  }
  try {
    node->name.assign(text, length);
    if (index != nullptr) {
      index->by_name.emplace(node->name, node);
    }
  } catch (const std::bad_alloc&) {
    // The node's old entry is already out of the table, so the index no longer covers all children
    // and has to go. Length and hash are not touched on this path.
    if (index != nullptr) {
      node->parent->child_index.reset();
    }
    return false;
  }
  node->name_length = static_cast<int32_t>(length);
  node->name_hash = name_hash(node->name);
  return true;
}

// "W0/a" gives "a", a path without '/' comes back whole, and one ending in '/' gives an empty
// name. The result is a view into path and lives no longer than its text.
std::string_view last_component(std::string_view path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size();) {
    size_t n = sjis_char_size(path, i);
    if (n == 1 && path[i] == '/') {
      start = i + 1;
    }
    i += n;
  }
  return path.substr(start);
}

// For "W0/a/b" it looks up "W0", then "a", and returns "a". A path without '/' returns root
// itself.
Node* resolve_container(Engine& engine, std::string_view path, Node* root) {
  Node* at = root;
  size_t start = 0;
  for (size_t slash = find_byte(path, '/', 0); slash != std::string_view::npos;
       slash = find_byte(path, '/', start)) {
    std::string_view component = path.substr(start, slash - start);
    // Lookup compares length and bytes only: the walks of other subsystems check the kind.
    Node* next = find_named_child(engine, at, component, -1);
    if (next == nullptr) {
      report_in_script(engine, kErrNoSuchElement, 1, {component});
      return nullptr;
    }
    at = next;
    start = slash + 1;
  }
  return at;
}

Node* find_child(Engine& engine, std::string_view path, Node* root, int kind_filter) {
  Node* container = resolve_container(engine, path, root);
  if (container == nullptr) {
    return nullptr;
  }
  return find_named_child(engine, container, last_component(path), kind_filter);
}

// Does both steps of find_child in one walk, since a missing component must not be reported here.
// The loop stops at the first one that is missing.
Node* find_node_quietly(Engine& engine, std::string_view path, Node* root, int kind_filter) {
  Node* at = root;
  size_t start = 0;
  for (size_t slash = find_byte(path, '/', 0); slash != std::string_view::npos && at != nullptr;
       slash = find_byte(path, '/', start)) {
    at = find_named_child(engine, at, path.substr(start, slash - start), -1);
    start = slash + 1;
  }
  return at == nullptr ? nullptr : find_named_child(engine, at, path.substr(start), kind_filter);
}

int normalise_path(Engine& engine, std::string_view name, std::string_view current_group,
                   bool allow_spaces, std::string& result) {
  // The result is emptied before the inputs are read, so neither name nor current_group may be a
  // view of it.
  result.clear();
  // A plain name needs no component walk: "a" in group "W0" becomes "W0/a". An empty name leaves
  // "W0/", which the end of the function turns into "W0" with a return of 1.
  if (!contains_any(name, "./:")) {
    if (!current_group.empty()) {
      result.append(current_group).append("/");
    }
    result.append(name);
  } else {
    std::string scratch;
    // A leading ':' or ":/" starts from the tree root, so ":/A/b" gives "A/b". Other names are
    // relative to the current group, and one leading '/' is dropped: "/b" in "W0" gives "W0/b".
    if (!name.empty() && name[0] == ':') {
      scratch = name.substr(name.size() > 1 && name[1] == '/' ? 2 : 1);
    } else {
      scratch = current_group;
      if (!current_group.empty()) {
        scratch += '/';
      }
      scratch.append(!name.empty() && name[0] == '/' ? name.substr(1) : name);
    }
    std::vector<size_t> starts;  // where each component copied to the result begins
    std::string_view t = scratch;
    for (size_t i = 0; i < t.size();) {
      // An extra slash is copied without an entry in starts, so a later "../" removes it along
      // with the component before it.
      if (t[i] == '/') {
        result += '/';
        i++;
        continue;
      }
      size_t slash = find_byte(t, '/', i);
      size_t end = slash == std::string_view::npos ? t.size() : slash + 1;
      std::string_view component = t.substr(i, end - i);
      if (!allow_spaces && find_byte(component, ' ', 0) != std::string_view::npos) {
        report_in_script(engine, kErrSpaceInPath, 1, {scratch});
        result.clear();
        return -1;
      }
      if (component == "../") {
        // Going up cuts the result back to where its last component began. "W0/a/../b" grows to
        // "W0/a/", is cut to length 3 and ends as "W0/b". Above the root there is nothing to cut,
        // and the result stays empty.
        result.resize(starts.empty() ? 0 : starts.back());
        if (!starts.empty()) {
          starts.pop_back();
        }
      } else if (component != "./") {
        starts.push_back(result.size());
        result.append(component);
      }
      i = end;
    }
  }
  // Just one closing slash is taken off; it is what marks the name as a group.
  if (!result.empty() && result.back() == '/') {
    result.pop_back();
    return 1;
  }
  return 0;
}

// On failure the nodes made so far stay in the store, which still owns them.
bool create_tree_roots(Engine& engine) {
  ObjectTrees& trees = engine.trees;
  NodeStore& store = trees.store;
  struct First {
    const char* name;
    uint8_t kind;
    int64_t key;
  };
  struct RootSpec {
    ObjectTree* tree;
    const char* current_group;
    std::vector<First> children;
  };
  // Display, task, sound, menu: the order of start-up. Equal keys put the newer node first, so the
  // task root lists "SYSTEM" before the unnamed group.
  const RootSpec specs[] = {
      {&trees.display, "W0", {{"W0", kNodeGroup, 0}}},
      {&trees.task, "", {{"", kNodeGroup, 100}, {"SYSTEM", kNodeObject, 100}}},
      {&trees.sound, "S0", {{"S0", kNodeGroup, 1}}},
      {&trees.menu, "M0", {{"M0", kNodeGroup, 0}}},
  };
  for (const RootSpec& spec : specs) {
    spec.tree->root = new_node(store);
    if (spec.tree->root == nullptr) {
      report(engine, kErrNoMemory, 1);
      return false;
    }
    spec.tree->root->kind = kNodeGroup;
    spec.tree->current_group = spec.current_group;
    // The order of this list matters where keys are equal, since each insertion goes in front of
    // its equals.
    for (const First& first : spec.children) {
      Node* node = new_named_node(store, first.name, first.kind);
      if (node == nullptr) {
        report(engine, kErrNoMemory, 1);
        return false;
      }
      insert_child(spec.tree->root, node, first.key);
    }
  }
  return true;
}

// Does not look for an existing node of the same name: a second one is linked beside it, and
// lookups then find whichever stands first. The container is resolved before anything is
// allocated, so a bad path creates no node.
Node* create_node_at(Engine& engine, std::string_view path, Node* root, uint8_t kind, int64_t key) {
  Node* container = resolve_container(engine, path, root);
  if (container == nullptr) {
    return nullptr;
  }
  Node* node = new_named_node(engine.trees.store, last_component(path), kind);
  if (node == nullptr) {
    report_in_script(engine, kErrNoMemory, 1);
    return nullptr;
  }
  insert_child(container, node, key);
  return node;
}

}  // namespace mv
