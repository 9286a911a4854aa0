// Triangle setup on any corners (NaN, infinities, huge or tiny values): every span stays inside
// the target and no pixel of one triangle is given twice.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render/rasterizer.h"

namespace {

struct Target {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> hits;
};

void on_planes(void*, const mv::render::AttributePlanes&) {}

void on_span(void* context, int y, int x0, int x1) {
  Target& t = *static_cast<Target*>(context);
  if (y < 0 || y >= t.height || x0 < 0 || x1 > t.width || x0 >= x1) __builtin_trap();
  for (int x = x0; x < x1; x++) {
    uint8_t& h = t.hits[static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)];
    if (h++) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 + 6 * sizeof(float)) return 0;
  Target t;
  t.width = 1 + data[0] % 64;
  t.height = 1 + data[1] % 64;
  t.hits.assign(static_cast<size_t>(t.width) * static_cast<size_t>(t.height), 0);
  float xy[6];
  std::memcpy(xy, data + 2, sizeof xy);
  std::array<mv::render::RasterVertex, 3> corners{};
  for (size_t i = 0; i < 3; i++) {
    corners[i].x = xy[2 * i];
    corners[i].y = xy[2 * i + 1];
  }
  mv::render::rasterize_triangle(corners, t.width, t.height, {on_planes, on_span, &t});
  return 0;
}
