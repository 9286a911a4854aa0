// Display objects: creation, sharing, layers, the display roots and their release.
#include "graphics/display_object.h"

#include <algorithm>
#include <new>
#include <utility>

#include "graphics/picture.h"
#include "core/errors.h"
#include "core/engine.h"
#include "graphics/graphics_state.h"
#include "graphics/texture_objects.h"

namespace mv {

constexpr int32_t kErrInternalObjectMissing = 900020;

// The cast gives null for a node whose record is of another type. The raw pointer holds no share,
// so it is valid only while some node keeps the object.
DisplayObject* display_object(const Node* node) {
  if (node == nullptr) {
    return nullptr;
  }
  const auto* record = dynamic_cast<const DisplayRecord*>(node->record.get());
  return record != nullptr ? record->object.get() : nullptr;
}

std::shared_ptr<DisplayObject> shared_display_object(const Node* node) {
  if (node == nullptr) {
    return nullptr;
  }
  const auto* record = dynamic_cast<const DisplayRecord*>(node->record.get());
  return record != nullptr ? record->object : nullptr;
}

namespace {

// The record is built in full before it is assigned, so running out of memory leaves the node with
// the record it had.
bool hang_record(Engine& engine, Node* node, std::shared_ptr<DisplayObject> object) {
  try {
    auto record = std::make_unique<DisplayRecord>();
    record->object = std::move(object);
    node->record = std::move(record);
  } catch (const std::bad_alloc&) {
    report_in_script(engine, kErrNoMemory, 1);
    return false;
  }
  return true;
}

// Counted as one rectangle, so that later rectangles widen it instead of replacing it.
void whole_buffer_dirty(DisplayObject& o) {
  o.full_invalid = 1;
  o.dirty_count = std::max(o.dirty_count, 1);
  o.dirty_rects.x0[0] = 0;
  o.dirty_rects.y0[0] = 0;
  o.dirty_rects.x1[0] = o.width - 1;
  o.dirty_rects.y1[0] = o.height - 1;
  o.dirty_valid.fill(0);
  o.dirty_valid[0] = 1;
}

}  // namespace

DisplayObject* create_display_object(Engine& engine, Node* node) {
  std::shared_ptr<DisplayObject> object;
  try {
    object = std::make_shared<DisplayObject>();
  } catch (const std::bad_alloc&) {
    report_in_script(engine, kErrNoMemory, 1);
    return nullptr;
  }
  // Taken before the move empties the pointer. It stays valid afterwards because the node's record
  // owns the object.
  DisplayObject* raw = object.get();
  return hang_record(engine, node, std::move(object)) ? raw : nullptr;
}

bool share_display_object(Engine& engine, Node* node, std::shared_ptr<DisplayObject> object) {
  DisplayObject& shared = *object;
  if (!hang_record(engine, node, std::move(object))) {
    return false;
  }
  // A new object starts at 1 for its first node, so the second node makes it 2. Counted only once
  // the record hangs, because release_display_node lowers it once per node and drops the pixels at
  // 0.
  shared.ref_count++;
  return true;
}

bool allocate_object_pixels(Engine& engine, DisplayObject& object, int32_t width, int32_t height,
                            std::string_view file_name) {
  // Emptied first, so that every failure leaves the object without pixels. Width and height are
  // not touched until the new buffer exists.
  object.pixels = {};
  // The size arguments are range-checked by the command list; anything else is refused here
  // through the same report as a failed allocation.
  Picture picture;
  bool ok;
  if (width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide) {
    ok = allocate_pixels(engine, picture, width, height, file_name);
  } else {
    // No allocation is tried: with none left, allocate_pixels only logs and reports.
    int64_t& left = engine.graphics->pixel_allocations_left;
    // The counter belongs to the whole engine, so it must be put back after the call or later
    // allocations would fail as well.
    int64_t saved = std::exchange(left, 0);
    ok = allocate_pixels(engine, picture, width, height, file_name);
    left = saved;
  }
  if (!ok) {
    return false;
  }
  object.width = width;
  object.height = height;
  object.pixels = std::move(picture.pixels);
  return true;
}

bool resize_layer_pixels(Engine& engine, DisplayObject& object, int32_t width, int32_t height) {
  if (!allocate_object_pixels(engine, object, width, height, "")) {
    return false;
  }
  whole_buffer_dirty(object);
  return true;
}

namespace {

constexpr char kMainRootName[] = "W0";

// The flag on the object and the pointer in the window are set together: release_display_node
// searches the windows for a node only when the flag is set.
void attach_main_window_root(Engine& engine, Node* layer_node, DisplayObject& layer) {
  layer.window_root = 1;
  DisplayWindow& main_window = engine.graphics->windows[0];
  main_window.root = layer_node;
  main_window.shown = true;
}

}  // namespace

Node* create_layer(Engine& engine, std::string_view path, int32_t width, int32_t height,
                   int64_t key) {
  Node* node = create_node_at(engine, path, engine.trees.display.root, kNodeGroup, key);
  if (node == nullptr) {
    return nullptr;
  }
  DisplayObject* layer = create_display_object(engine, node);
  // The order of the test matters: the layer is dereferenced only when it was created.
  if (layer == nullptr || !resize_layer_pixels(engine, *layer, width, height)) {
    // No layer is left half made.
    unlink(node);
    free_node(engine.trees.store, node);
    return nullptr;
  }
  // A script that deleted the main window's root and makes it again gets its picture back.
  if (node->parent == engine.trees.display.root && node->name == kMainRootName &&
      engine.graphics->windows[0].root == nullptr) {
    attach_main_window_root(engine, node, *layer);
  }
  mark_self_dirty(node);
  return node;
}

// Expects the group W0 to exist already as a child of the root. The root's own record gets just a
// size, while W0 gets the pixels. A failure part way leaves what was already set up in place.
bool create_display_roots(Engine& engine, int32_t width, int32_t height) {
  Node* root = engine.trees.display.root;
  Node* w0 = root != nullptr ? find_named_child(engine, root, kMainRootName, kNodeGroup) : nullptr;
  if (w0 == nullptr) {
    report(engine, kErrInternalObjectMissing, 1);
    return false;
  }
  DisplayObject* top = create_display_object(engine, root);
  if (top == nullptr) {
    return false;
  }
  top->width = width;
  top->height = height;
  set_order_key(w0, 1);
  DisplayObject* layer = create_display_object(engine, w0);
  if (layer == nullptr || !resize_layer_pixels(engine, *layer, width, height)) {
    return false;
  }
  mark_self_dirty(w0);
  attach_main_window_root(engine, w0, *layer);
  return true;
}

void invalidate_all(DisplayObject& object) {
  object.dirty = 1;
  whole_buffer_dirty(object);
}

// Leaves full_invalid alone, since that is consumed by composition. The empty bounds have their
// low ends above their high ends, so the first rectangle joined to them replaces both.
void reset_dirty_state(Node* first) {
  for (Node* node = first; node != nullptr; node = node->next_sibling) {
    if (DisplayObject* o = display_object(node)) {
      o->dirty_count = 0;
      o->dirty = 0;
      o->dirty_valid.fill(0);
      o->composed_bounds = Bounds{};
    }
    if (node->kind == kNodeGroup) {
      reset_dirty_state(node->first_child);
    }
  }
}

void reset_dirty_state(Engine& engine) {
  // The root collects its children's rectangles too, so it is reset with them.
  reset_dirty_state(engine.trees.display.root);
}

namespace {

void release_descendants(Engine& engine, Node* layer) {
  // Reads the first child afresh each time round, which ends because release_display_node unlinks
  // it. A child layer is emptied before it is released itself.
  while (Node* child = layer->first_child) {
    if (child->kind == kNodeGroup) {
      release_descendants(engine, child);
    }
    release_display_node(engine, child);
  }
}

}  // namespace

void delete_display_node(Engine& engine, Node* node) {
  // Has to come first, while the node still has its parent and its rectangle.
  mark_dirty_in_parents(node);
  if (node->kind == kNodeGroup) {
    release_descendants(engine, node);
  }
  release_display_node(engine, node);
}

// Handles a single node and does not look at its children, so a layer must be emptied beforehand,
// as delete_display_node does.
void release_display_node(Engine& engine, Node* node) {
  GraphicsState& g = *engine.graphics;
  DisplayObject* o = display_object(node);
  if (o != nullptr && o->window_root != 0) {
    o->window_root = 0;
    for (DisplayWindow& w : g.windows) {
      if (w.root == node) {
        w.root = nullptr;
      }
    }
  }
  if (o != nullptr && o->message_target != 0) {
    o->message_target = 0;
    g.message_target = nullptr;
  }
  // Nothing may keep pointing at a freed node.
  if (g.capture_layer == node) {
    // The captured picture came from this layer, so it goes with it.
    g.capture_layer = nullptr;
    g.captured.clear();
  }
  if (g.message_target == node) {
    g.message_target = nullptr;
  }
  unlink(node);
  // With two sprites sharing, the first release takes the count from 2 to 1 and keeps the pixels;
  // the second reaches 0 and drops them. Textures are kept as plain numbers, which destroying the
  // object would not release.
  if (o != nullptr && --o->ref_count <= 0) {
    release_textures(engine, *o);
    o->pixels = {};
    o->gif_frames = {};
    o->rule_name = {};
    o->overlay_name = {};
  }
  // The object may be destroyed here, so o must not be used after this.
  node->record.reset();
  free_node(engine.trees.store, node);
}

}  // namespace mv
