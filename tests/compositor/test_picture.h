// A picture owning its pixels, with padding at the end of every row so that a write past a row's
// end shows up as a changed byte.
#pragma once

#include <random>
#include <vector>

#include "compositor/pixel_buffer.h"
#include "test_blender.h"

namespace mv::compositor {

struct Picture {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<uint8_t> bytes;

  Picture(int w, int h, uint8_t fill = 0)
      : width(w), height(h), stride(w * 4 + 12), bytes(static_cast<size_t>(stride) * h, fill) {}

  static Picture random(std::mt19937& rng, int w, int h) {
    Picture p(w, h);
    p.bytes = random_bytes(rng, p.bytes.size());
    return p;
  }

  PixelBuffer view() { return {bytes.data(), width, height, stride}; }
  ConstPixelBuffer cview() const { return {bytes.data(), width, height, stride}; }
  uint8_t* at(int x, int y) { return view().at(x, y); }
  const uint8_t* at(int x, int y) const { return cview().at(x, y); }
};

}  // namespace mv::compositor
