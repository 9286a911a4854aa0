// The state of the graphics subsystem held by the engine.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "graphics/image_set.h"
#include "graphics/layer_steps.h"
#include "platform/window_system.h"

namespace mv {

struct Engine;
struct Node;

// The blend tables and the worker pool (compositor_start.cpp). Held through a deleter pointer so
// that code which only destroys an Engine needs nothing of the compositor.
struct Compositor;
using CompositorHandle = std::unique_ptr<Compositor, void (*)(Compositor*)>;

inline constexpr int kWindowCount = 4;

// What composition and presentation need of one window (the main window and three sub-windows).
// The window records own the rest; they set `root` and `shown`.
struct DisplayWindow {
  Node* root = nullptr;  // the window's display root layer ("W0" for the main window)
  bool shown = false;
  bool drawn = false;  // drawn since the window was last blanked
};

// Hands a composed picture to the window system, which reads it during the call only. 0, or -1
// when it could not be shown. Once per window per drawn frame.
using PresentFn = int (*)(Engine& engine, int window, const platform::FrameView& frame);
// Paints the window's client area black. Rare.
using BlankFn = void (*)(Engine& engine, int window);
// The mouse in the main window's client area, in picture pixels; false when not known.
using MousePositionFn = bool (*)(Engine& engine, int32_t& x, int32_t& y);

struct GraphicsState {
  // Pixel buffer allocations left before they fail; negative means no limit. Lets tests reach the
  // out-of-memory paths.
  int64_t pixel_allocations_left = -1;

  CompositorHandle compositor{nullptr, nullptr};
  std::array<DisplayWindow, kWindowCount> windows;
  int64_t composed_bytes = 0;  // bytes blended since the last composition of a window started
  // The steps of the layer being composed, kept between layers and frames so that composing
  // allocates nothing once it has seen a scene (a layer's children are composed before it).
  LayerSteps layer_steps;

  // Texture objects, drawn by the Direct3D pass while the Direct3D setting is on.
  bool direct3d_mode = false;
  bool scene_changed = false;   // an object changed since the last Direct3D pass
  Node* capture_layer = nullptr;
  // The last pass's picture at the capture layer's size (rows of captured_width pixels): the
  // layer's background, which composition draws its children over instead of clearing.
  std::vector<uint8_t> captured;
  int32_t captured_width = 0;
  Node* message_target = nullptr;  // the message window's target layer

  PresentFn present_hook = nullptr;  // null: nothing is shown (see presented_frame)
  BlankFn blank_hook = nullptr;
  MousePositionFn mouse_position = nullptr;  // null: the mouse position is not known

  ImageSet image_set;
};

}  // namespace mv
