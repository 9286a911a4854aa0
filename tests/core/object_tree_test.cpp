/*
 * Checks the trees of named nodes: the sorted sibling lists, unlinking, path handling, lookup by
 * name and kind, and the store that owns the nodes. Siblings are sorted by order key, and a node
 * goes in front of the first one whose key is equal or greater. Paths are normalised first, then
 * resolved component by component to a container, where the last component is looked up. The last
 * test drives long random changes against a plain vector that follows the same ordering rule.
 */
#include "core/object_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/test_engine.h"

namespace mv {
namespace {

using test::TestEngine;

std::vector<int64_t> keys(const Node* parent) {
  std::vector<int64_t> out;
  for (const Node* c = parent->first_child; c != nullptr; c = c->next_sibling) {
    out.push_back(c->order_key);
  }
  return out;
}

// Walks the list both ways and checks it against the child count and key order.
void expect_consistent(const Node* parent) {
  int32_t count = 0;
  const Node* prev = nullptr;
  for (const Node* c = parent->first_child; c != nullptr; c = c->next_sibling) {
    EXPECT_EQ(c->previous_sibling, prev);
    EXPECT_EQ(c->parent, parent);
    if (prev != nullptr) {
      EXPECT_LE(prev->order_key, c->order_key);
    }
    prev = c;
    count++;
  }
  EXPECT_EQ(parent->last_child, prev);
  EXPECT_EQ(parent->child_count, count);
}

// The name is set before the node is inserted, so the parent receives a node that can already be
// found by name.
Node* add(TestEngine& t, Node* parent, const char* name, int64_t key, uint8_t kind = kNodeObject) {
  Node* n = new_node(t.engine.trees.store);
  make_name(n, name);
  n->kind = kind;
  insert_child(parent, n, key);
  return n;
}

// Bytes count as signed: 0x83 is 131 unsigned but -125 here, so the third case gives -125 + 65 =
// -60. Reading them as unsigned would give a different hash for any name with double-byte
// characters.
TEST(ObjectTree, NameHashIsSignedByteSum) {
  EXPECT_EQ(name_hash(""), 0);
  EXPECT_EQ(name_hash("W0"), 'W' + '0');
  EXPECT_EQ(name_hash("\x83\x41"), -125 + 0x41);  // both bytes of a double-byte character count
}

TEST(ObjectTree, EqualKeysKeepNewestFirst) {
  TestEngine t;
  Node* root = new_node(t.engine.trees.store);
  Node* first5 = add(t, root, "a", 5);
  Node* three = add(t, root, "b", 3);
  Node* second5 = add(t, root, "c", 5);
  EXPECT_EQ(keys(root), (std::vector<int64_t>{3, 5, 5}));
  EXPECT_EQ(nth_child(root, 1), three);
  EXPECT_EQ(nth_child(root, 2), second5);
  EXPECT_EQ(nth_child(root, 3), first5);
  EXPECT_EQ(nth_child(root, 4), nullptr);
  EXPECT_EQ(nth_child(root, 0), three);  // below 1 gives the first child
  expect_consistent(root);
}

// The extreme keys would break a comparison done by subtraction, which overflows. The result of
// set_order_key is 1 when the node was moved, and 0 for an unchanged key or a null node.
TEST(ObjectTree, SignedKeysAndReordering) {
  TestEngine t;
  Node* root = new_node(t.engine.trees.store);
  add(t, root, "a", INT64_MAX);
  Node* b = add(t, root, "b", -1);
  add(t, root, "c", INT64_MIN);
  EXPECT_EQ(keys(root), (std::vector<int64_t>{INT64_MIN, -1, INT64_MAX}));
  EXPECT_EQ(set_order_key(b, -1), 0);
  EXPECT_EQ(set_order_key(nullptr, 3), 0);
  EXPECT_EQ(set_order_key(b, INT64_MAX), 1);  // moves in front of the equal key
  EXPECT_EQ(nth_child(root, 2), b);
  expect_consistent(root);
}

// Each removal hits another position: b from the middle, then a as the first, d as the last, and c
// as the only one left. Between them they cover every update of the parent's two end pointers.
TEST(ObjectTree, UnlinkFirstMiddleLastAndOnly) {
  TestEngine t;
  Node* root = new_node(t.engine.trees.store);
  Node* a = add(t, root, "a", 1);
  Node* b = add(t, root, "b", 2);
  Node* c = add(t, root, "c", 3);
  Node* d = add(t, root, "d", 4);
  unlink(b);
  expect_consistent(root);
  unlink(a);
  expect_consistent(root);
  unlink(d);
  expect_consistent(root);
  EXPECT_EQ(b->parent, root);  // an unlinked node keeps its parent reference and name
  EXPECT_EQ(b->name, "b");
  unlink(c);
  EXPECT_EQ(root->first_child, nullptr);
  EXPECT_EQ(root->last_child, nullptr);
  EXPECT_EQ(root->child_count, 0);
  unlink(nullptr);
}

// An unlinked node still holds its parent reference, so that alone does not show whether it is in
// the list. Neither the siblings nor the child count may change on a second unlink.
TEST(ObjectTree, UnlinkingTwiceOrMovingAnUnlinkedNodeChangesNothing) {
  TestEngine t;
  Node* root = new_node(t.engine.trees.store);
  Node* a = add(t, root, "a", 1);
  Node* b = add(t, root, "b", 2);
  Node* c = add(t, root, "c", 3);
  unlink(b);
  unlink(b);  // b's stale sibling links must not cut a or c out again
  EXPECT_EQ(keys(root), (std::vector<int64_t>{1, 3}));
  expect_consistent(root);
  EXPECT_EQ(set_order_key(b, 9), 0);  // not brought back by a new key
  EXPECT_EQ(keys(root), (std::vector<int64_t>{1, 3}));
  unlink(a);
  unlink(c);
  unlink(c);
  EXPECT_EQ(root->child_count, 0);
  Node* loose = new_node(t.engine.trees.store);
  unlink(loose);  // never inserted
  EXPECT_EQ(root->child_count, 0);
}

// The display, sound and menu roots are checked through their first child, while the task root has
// two children, sorted by key with the unnamed group at 100 last.
TEST(ObjectTree, RootsAreCreatedInStartupShape) {
  TestEngine t;
  ASSERT_TRUE(create_tree_roots(t.engine));
  const ObjectTrees& trees = t.engine.trees;
  const Node* task = trees.task.root;
  ASSERT_EQ(task->child_count, 2);
  EXPECT_EQ(task->first_child->name, "SYSTEM");
  EXPECT_EQ(task->first_child->kind, kNodeObject);
  EXPECT_EQ(task->last_child->name, "");
  EXPECT_EQ(task->last_child->kind, kNodeGroup);
  EXPECT_EQ(task->last_child->order_key, 100);
  EXPECT_EQ(trees.display.root->first_child->name, "W0");
  EXPECT_EQ(trees.sound.root->first_child->order_key, 1);
  EXPECT_EQ(trees.menu.root->first_child->name, "M0");
  EXPECT_EQ(trees.display.current_group, "W0");
  EXPECT_EQ(trees.task.current_group, "");
}

TEST(ObjectTree, OutOfMemoryReports100010) {
  // Each budget lets creation fail at a later allocation, from the very first to the sixth.
  // Wherever it stops, the engine must be halted with exactly one dialog shown.
  for (int64_t budget = 0; budget < 6; budget++) {
    TestEngine t;
    t.engine.trees.store.allocations_left = budget;
    EXPECT_FALSE(create_tree_roots(t.engine)) << budget;
    EXPECT_TRUE(t.engine.flags.halted);
    ASSERT_EQ(t.dialogs->records.size(), 1u);
    EXPECT_NE(t.engine.errors.message.find("\x83\x81\x83\x82\x83\x8A"), std::string::npos);
  }
}

struct NormaliseCase {
  // The flag says whether spaces are allowed inside a component. The expected return value is 0
  // normally and 1 when the path ended in '/', which is removed; a failure gives -1 and has its
  // own test.
  const char* name;
  const char* group;
  bool spaces;
  const char* result;
  int ret;
};

// A leading ':' starts from the root of the tree instead of the current group. Dot components are
// resolved against the joined path: "../z" in "W0/a/b" becomes "W0/a/b/../z", which drops b and
// leaves "W0/a/z".
TEST(ObjectTree, NormalisePath) {
  const NormaliseCase cases[] = {
      {"a/b", "W0", false, "W0/a/b", 0},
      {"a/b/", "W0", false, "W0/a/b", 1},
      {":x/y", "W0", false, "x/y", 0},
      {":/x", "W0", false, "x", 0},
      {"/x", "W0", false, "W0/x", 0},
      {"../z", "W0/a/b", false, "W0/a/z", 0},
      {"../z", "W0", false, "z", 0},
      {"./a/./b", "W0", false, "W0/a/b", 0},
      {"a/..", "W0", false, "W0/a/..", 0},  // trailing dots without '/' stay
      {".hidden/x", "", false, ".hidden/x", 0},
      {"plain", "W0", false, "W0/plain", 0},
      {"plain", "", false, "plain", 0},
      {"with space", "W0", false, "W0/with space", 0},  // no '.', '/', ':': taken as it is
      {"a b/c", "W0", true, "W0/a b/c", 0},
      {"a//b", "", false, "a//b", 0},
      {":", "W0", false, "", 0},
      {"\x83/x", "W0", false, "W0/\x83/x", 0},  // a lead byte before '/' is not double-byte
      {"\x95\x5C/y", "W0", false, "W0/\x95\x5C/y", 0},
  };
  for (const auto& c : cases) {
    TestEngine t;
    std::string r;
    EXPECT_EQ(normalise_path(t.engine, c.name, c.group, c.spaces, r), c.ret) << c.name;
    EXPECT_EQ(r, c.result) << c.name << " in " << c.group;
    EXPECT_TRUE(t.dialogs->records.empty()) << c.name;
  }
}

// The same path passes in the table above when spaces are allowed. The message shows the path with
// the group already in front, not the name as it was given.
TEST(ObjectTree, SpaceInComponentReports100242WithScratchPath) {
  TestEngine t;
  t.engine.errors.table.push_back({100242, "space in [%s]"});
  std::string r;
  EXPECT_EQ(normalise_path(t.engine, "a b/c", "W0", false, r), -1);
  EXPECT_EQ(t.engine.errors.message, "space in [W0/a b/c]");
  EXPECT_TRUE(t.engine.flags.halted);
}

TEST(ObjectTree, ResolveAndFind) {
  TestEngine t;
  ASSERT_TRUE(create_tree_roots(t.engine));
  t.engine.errors.table.push_back({100230, "missing [%s]"});
  Node* root = t.engine.trees.display.root;
  Node* w0 = root->first_child;
  // Two siblings share the name and differ in kind, so the lookups below can show the effect of
  // the kind argument: 1 finds the group, 0 the object, and 7 takes either and returns the first
  // in the list.
  Node* group_x = add(t, w0, "x", 1, kNodeGroup);
  Node* object_x = add(t, w0, "x", 2, kNodeObject);
  add(t, group_x, "leaf", 0);

  // The container is what holds the last component, so a path of one component gives the root
  // itself.
  EXPECT_EQ(resolve_container(t.engine, "W0", root), root);
  EXPECT_EQ(resolve_container(t.engine, "W0/x/leaf", root), group_x);  // first match in list order
  EXPECT_EQ(find_child(t.engine, "W0/x", root, 1), group_x);
  EXPECT_EQ(find_child(t.engine, "W0/x", root, 0), object_x);
  EXPECT_EQ(find_child(t.engine, "W0/x", root, 7), group_x);
  EXPECT_EQ(find_child(t.engine, "W0/y", root, 7), nullptr);
  EXPECT_TRUE(t.dialogs->records.empty());  // a missing last component is not reported

  // A missing component before the last one is an error, and the message names that component
  // alone, not the whole path.
  EXPECT_EQ(resolve_container(t.engine, "W0/nothere/x", root), nullptr);
  EXPECT_EQ(t.engine.errors.message, "missing [nothere]");
}

TEST(ObjectTree, HashMatchesAreCountedForTheFrame) {
  TestEngine t;
  Node* root = new_node(t.engine.trees.store);
  add(t, root, "ab", 0);
  add(t, root, "ba", 0);  // same byte sum, and listed before "ab" (equal keys: newest first)
  add(t, root, "zz", 0);
  t.engine.trees.name_compares = 0;
  // "zz" has another hash and is skipped without comparing names. "ba" sums to 97 + 98 = 195 just
  // like "ab", so it costs one comparison before "ab" itself costs the second.
  EXPECT_NE(find_child(t.engine, "ab", root, 7), nullptr);
  EXPECT_EQ(t.engine.trees.name_compares, 2);
}

TEST(ObjectTree, CreateNodeAtPath) {
  TestEngine t;
  ASSERT_TRUE(create_tree_roots(t.engine));
  Node* root = t.engine.trees.display.root;
  Node* n = create_node_at(t.engine, "W0/sprite", root, kNodeObject, 10);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->parent, root->first_child);
  EXPECT_EQ(n->name, "sprite");
  EXPECT_EQ(n->name_hash, name_hash("sprite"));
  // Missing containers are not created along the way; the call gives null instead.
  EXPECT_EQ(create_node_at(t.engine, "W0/none/sprite", root, kNodeObject, 0), nullptr);
}

TEST(ObjectTree, FreedNodesLeaveTheStoreConsistent) {
  TestEngine t;
  NodeStore& store = t.engine.trees.store;
  Node* a = new_node(store);
  Node* b = new_node(store);
  Node* c = new_node(store);
  // Frees the node in the first slot, so the remaining ones have to close the gap. Each node
  // records its own slot and must be told of a move, or a later free would hit the wrong entry;
  // the node addresses stay the same.
  free_node(store, a);
  EXPECT_EQ(store.nodes.size(), 2u);
  EXPECT_EQ(store.nodes[b->store_index].get(), b);
  EXPECT_EQ(store.nodes[c->store_index].get(), c);
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

// Many siblings go through the lookup tables. A model list, kept by the rule itself (a node goes
// in front of the first sibling whose key is equal or greater), says what the list holds and which
// node each lookup must find: the first in the list with that name and kind.
TEST(ObjectTree, ManySiblingsKeepTheOrderAndFindTheFirstOfEachName) {
  TestEngine t;
  Node* root = new_node(t.engine.trees.store);
  std::vector<Node*> model;
  // A fixed seed, so that a failing step can be repeated.
  std::mt19937 random(11);
  const char* names[] = {"a", "b", "c", "ab", "ba", "s1", "s2", "s3", "x", "y"};
  auto place = [&](Node* n, int64_t key) {
    auto at = std::find_if(model.begin(), model.end(),
                           [&](Node* m) { return m->order_key >= key; });
    model.insert(at, n);
  };
  for (int step = 0; step < 4000; step++) {
    const int what = static_cast<int>(random() % 10);
    // Just seven keys, -3 to 3, so that ties are common and the rule for equal keys is exercised.
    // The cast comes before the subtraction because the generator's values are unsigned.
    const int64_t key = static_cast<int64_t>(random() % 7) - 3;
    // Below 40 siblings a step always adds, which keeps the list long enough for the lookup tables
    // to matter.
    if (what < 5 || model.size() < 40) {
      Node* n = add(t, root, names[random() % std::size(names)], key,
                    random() % 3 == 0 ? kNodeGroup : kNodeObject);
      place(n, key);
    } else if (what < 7) {
      Node* n = model[random() % model.size()];
      model.erase(std::find(model.begin(), model.end(), n));
      // Unlinked first, so that no sibling or table still refers to the node once it is freed.
      unlink(n);
      free_node(t.engine.trees.store, n);
    } else if (what < 9) {
      Node* n = model[random() % model.size()];
      // A result of 0 means the key was the same and the node kept its place among its equals, so
      // the model must not move it either. Otherwise it is taken out first, since place would
      // compare the node with itself.
      if (set_order_key(n, key) != 0) {
        model.erase(std::find(model.begin(), model.end(), n));
        place(n, key);
      }
    } else {
      Node* n = model[random() % model.size()];
      // Renames a node while it is linked. Its position stays, but lookups must find it under the
      // new name and no longer under the old one.
      ASSERT_TRUE(make_name(n, names[random() % std::size(names)]));
    }
    ASSERT_EQ(static_cast<size_t>(root->child_count), model.size());
    size_t i = 0;
    for (const Node* c = root->first_child; c != nullptr; c = c->next_sibling, i++) {
      ASSERT_EQ(c, model[i]) << "step " << step << ", position " << i;
    }
    // Every name and kind is looked up after every step, including those with no match, so a stale
    // table entry is caught at the step that caused it.
    for (const char* name : names) {
      for (int kind : {0, 1, 7}) {
        auto first = std::find_if(model.begin(), model.end(), [&](Node* m) {
          return m->name == name && (kind == 7 || m->kind == kind);
        });
        Node* want = first == model.end() ? nullptr : *first;
        ASSERT_EQ(find_named_child(t.engine, root, name, kind), want)
            << "step " << step << ", " << name << ", kind " << kind;
      }
    }
  }
  EXPECT_NE(root->child_index, nullptr);  // the tables were in use
}

}  // namespace
}  // namespace mv
