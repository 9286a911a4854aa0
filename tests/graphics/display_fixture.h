// A display tree on a fresh engine: the roots of a small main window, a running compositor, and
// helpers that hang solid-coloured sprites and layers under it and run a frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/display_object.h"
#include "support/test_engine.h"

namespace mv::test {

using Bgra = std::array<uint8_t, 4>;  // blue, green, red, alpha

Bgra pixel_of(const DisplayObject& o, int32_t x, int32_t y);
void fill(DisplayObject& o, Bgra colour);

struct DisplayScene {
  explicit DisplayScene(int32_t width = 32, int32_t height = 24);

  Node* w0() const;
  DisplayObject& w0_object() const;
  // A sprite of one colour at a position; marked dirty in its parents.
  Node* sprite(const std::string& path, int32_t width, int32_t height, Bgra colour, int64_t key,
               int64_t x = 0, int64_t y = 0, bool alpha_channel = false);
  Node* layer(const std::string& path, int32_t width, int32_t height, int64_t key, int64_t x = 0,
              int64_t y = 0);
  // compose_windows, then present_windows; the result of the composition.
  int frame();
  // A pixel of the frame last presented for window 0.
  Bgra shown(int32_t x, int32_t y) const;

  TestEngine t;
  Engine& engine = t.engine;
};

}  // namespace mv::test
