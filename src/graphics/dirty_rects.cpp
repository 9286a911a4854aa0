// Dirty rectangles: what changed in a layer since the last frame, at most 16 rectangles a layer.
#include <algorithm>

#include "graphics/display_object.h"

namespace mv {

namespace {

struct Rect {
  int64_t x0, y0, x1, y1;
};

void put_slot(DisplayObject& o, int s, const Rect& r) {
  o.dirty_rects.x0[s] = r.x0;
  o.dirty_rects.y0[s] = r.y0;
  o.dirty_rects.x1[s] = r.x1;
  o.dirty_rects.y1[s] = r.y1;
  o.dirty_valid[s] = 1;
}

void widen_slot(DisplayObject& o, int s, const Rect& r) {
  DirtyRects& d = o.dirty_rects;
  d.x0[s] = std::min(d.x0[s], r.x0);
  d.y0[s] = std::min(d.y0[s], r.y0);
  d.x1[s] = std::max(d.x1[s], r.x1);
  d.y1[s] = std::max(d.y1[s], r.y1);
}

// Overlapping, or touching the slot on its left or top side.
bool joins(const DisplayObject& o, int s, const Rect& r) {
  const DirtyRects& d = o.dirty_rects;
  return r.x0 <= d.x1[s] && r.x1 + 1 >= d.x0[s] && r.y0 <= d.y1[s] && r.y1 + 1 >= d.y0[s];
}

void add_rect(DisplayObject& parent, const Rect& r) {
  parent.dirty = 1;
  if (parent.dirty_count == 0) {
    parent.dirty_valid.fill(0);
    put_slot(parent, 0, r);
    parent.dirty_count = 1;
    return;
  }
  // Only the first slot it joins is widened; slots are never merged with each other.
  for (int s = 0; s < kDirtySlots; s++) {
    if (parent.dirty_valid[s] != 0 && joins(parent, s, r)) {
      widen_slot(parent, s, r);
      return;
    }
  }
  for (int s = 0; s < kDirtySlots; s++) {
    if (parent.dirty_valid[s] == 0) {
      put_slot(parent, s, r);
      parent.dirty_count++;
      return;
    }
  }
  widen_slot(parent, 0, r);
}

}  // namespace

void mark_dirty_in_parents(Node* node) {
  for (; node != nullptr && node->parent != nullptr; node = node->parent) {
    const DisplayObject* o = display_object(node);
    DisplayObject* p = display_object(node->parent);
    if (o == nullptr || p == nullptr) {
      return;
    }
    // Positions are taken as 32-bit, as the composition draws them.
    const int64_t x = static_cast<int32_t>(o->x);
    const int64_t y = static_cast<int32_t>(o->y);
    const Rect r{x, y, x + o->width - 1, y + o->height - 1};
    if (r.x0 >= p->width || r.y0 >= p->height || r.x1 < 0 || r.y1 < 0) {
      continue;  // nothing to mark here, but the parent itself still changed in its own parent
    }
    add_rect(*p, r);
  }
}

void mark_self_dirty(Node* node) {
  for (; node != nullptr; node = node->parent) {
    DisplayObject* o = display_object(node);
    if (o == nullptr) {
      return;
    }
    // Slot 0 covers the whole buffer, and reaches as far right and down as the object's
    // rectangle in its parent (the composition clamps it to the buffer).
    const Rect r{o->x, o->y, std::max<int64_t>(o->x + o->width - 1, o->width - 1),
                 std::max<int64_t>(o->y + o->height - 1, o->height - 1)};
    o->dirty = 1;
    if (o->dirty_count == 0) {
      o->dirty_valid.fill(0);
      put_slot(*o, 0, Rect{0, 0, r.x1, r.y1});
    } else {
      if (o->dirty_valid[0] == 0) {
        put_slot(*o, 0, Rect{0, 0, r.x1, r.y1});
      }
      widen_slot(*o, 0, r);
      widen_slot(*o, 0, Rect{0, 0, o->width - 1, o->height - 1});
    }
    o->dirty_valid[0] = 1;
    o->dirty_count++;
  }
}

}  // namespace mv
