// A view of a picture in memory: 4-byte pixels (blue, green, red, alpha), rows top-down. The
// views own nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mv::compositor {

struct PixelBuffer {
  uint8_t* pixels = nullptr;
  int width = 0;   // pixels
  int height = 0;  // rows
  int stride = 0;  // bytes from one row to the next, at least 4 * width

  uint8_t* at(int x, int y) const {
    return pixels + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4;
  }
};

struct ConstPixelBuffer {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  const uint8_t* at(int x, int y) const {
    return pixels + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4;
  }
};

}  // namespace mv::compositor
