/*
 * Passes the pixels of each window's root object to a present hook, and calls a blank hook when a
 * window that had a picture loses its root or is hidden. The drawn flag links the functions:
 * present_window keeps it, and presented_frame returns a view only while it is set.
 */
#include "graphics/present.h"

#include "graphics/display_object.h"
#include "core/engine.h"
#include "graphics/graphics_state.h"

namespace mv {

namespace {

}  // namespace

int present_window(Engine& engine, int window) {
  if (engine.flags.halted || window < 0 || window >= kWindowCount) {
    return 0;
  }
  GraphicsState& g = *engine.graphics;
  DisplayWindow& w = g.windows[static_cast<size_t>(window)];
  const DisplayObject* root = display_object(w.root);
  if (root == nullptr || !w.shown || root->visible == 0) {
    if (w.drawn) {
      // Cleared so that the blank hook runs once per disappearance, not on every call.
      w.drawn = false;
      if (g.blank_hook != nullptr) {
        g.blank_hook(engine, window);
      }
    }
    return 0;
  }
  // An unchanged root is not sent again, and drawn keeps its value.
  if (root->dirty == 0 || root->pixels.empty()) {
    return 0;
  }
  w.drawn = true;
  if (g.present_hook == nullptr) {
    return 0;
  }
  const platform::FrameView frame{root->pixels.data(), root->width, root->height,
                                  root->width * 4};
  return g.present_hook(engine, window, frame);
}

platform::FrameView presented_frame(const Engine& engine, int window) {
  if (window < 0 || window >= kWindowCount) {
    return {};
  }
  const DisplayWindow& w = engine.graphics->windows[static_cast<size_t>(window)];
  const DisplayObject* root = display_object(w.root);
  if (!w.drawn || root == nullptr || root->pixels.empty()) {
    return {};
  }
  return {root->pixels.data(), root->width, root->height, root->width * 4};
}

// A non-zero result stops the loop before the dirty state is reset, so that reset happens only
// after every window went through.
int present_windows(Engine& engine) {
  for (int w = 0; w < kWindowCount; w++) {
    if (present_window(engine, w) != 0) {
      return -1;
    }
  }
  reset_dirty_state(engine);
  return 0;
}

}  // namespace mv
