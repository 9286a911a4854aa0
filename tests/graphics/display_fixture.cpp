/*
 * Builds a small display tree on a test engine and gives tests short ways to add to it, run it and
 * read it back. The constructor makes the roots that sprite and layer attach to, and throws if any
 * step fails. Both helpers place their object and then mark its parents dirty, which gives the
 * next frame something to compose. frame composes before it presents, and shown reads the
 * presented frame, so a change is visible there only after frame has run.
 */
#include "graphics/display_fixture.h"

#include <cstring>
#include <stdexcept>

#include "graphics/compose.h"
#include "graphics/compositor_start.h"
#include "graphics/present.h"
#include "graphics/graphics_state.h"

namespace mv::test {

Bgra pixel_of(const DisplayObject& o, int32_t x, int32_t y) {
  Bgra p;
  std::memcpy(p.data(), &o.pixels[(static_cast<size_t>(y) * o.width + x) * 4], 4);
  return p;
}

void fill(DisplayObject& o, Bgra colour) {
  for (size_t i = 0; i < static_cast<size_t>(o.width) * o.height; i++) {
    std::memcpy(&o.pixels[i * 4], colour.data(), 4);
  }
}

DisplayScene::DisplayScene(int32_t width, int32_t height) {
  if (!create_tree_roots(engine) || !create_display_roots(engine, width, height) ||
      !start_compositor(engine, 2)) {
    throw std::runtime_error("display scene not made");
  }
}

Node* DisplayScene::w0() const { return engine.graphics->windows[0].root; }
DisplayObject& DisplayScene::w0_object() const { return *display_object(w0()); }

Node* DisplayScene::sprite(const std::string& path, int32_t width, int32_t height, Bgra colour,
                           int64_t key, int64_t x, int64_t y, bool alpha_channel) {
  Node* node = create_node_at(engine, path, engine.trees.display.root, kNodeObject, key);
  DisplayObject* o = node != nullptr ? create_display_object(engine, node) : nullptr;
  if (o == nullptr || !allocate_object_pixels(engine, *o, width, height, "")) {
    throw std::runtime_error("sprite not made: " + path);
  }
  fill(*o, colour);
  o->x = x;
  o->y = y;
  o->alpha_channel = alpha_channel ? 1 : 0;
  // Has to follow the position: the rectangle marked in the parent is worked out from x and y, so
  // marking earlier would dirty the wrong area.
  mark_dirty_in_parents(node);
  return node;
}

Node* DisplayScene::layer(const std::string& path, int32_t width, int32_t height, int64_t key,
                          int64_t x, int64_t y) {
  Node* node = create_layer(engine, path, width, height, key);
  if (node == nullptr) {
    throw std::runtime_error("layer not made: " + path);
  }
  DisplayObject* o = display_object(node);
  o->x = x;
  o->y = y;
  mark_dirty_in_parents(node);
  return node;
}

int DisplayScene::frame() {
  const int composed = compose_windows(engine);
  present_windows(engine);
  return composed;
}

Bgra DisplayScene::shown(int32_t x, int32_t y) const {
  const platform::FrameView f = presented_frame(engine, 0);
  Bgra p;
  // Rows are stepped by the frame's own stride, which need not equal width * 4.
  std::memcpy(p.data(), f.pixels + static_cast<size_t>(y) * f.stride + static_cast<size_t>(x) * 4, 4);
  return p;
}

}  // namespace mv::test
