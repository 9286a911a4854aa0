// Triangle setup and row spans with Direct3D 9's conventions: pixel centres at whole-number
// coordinates, positions snapped to 1/256 pixel, and the top-left rule (a centre on an edge is
// inside only on a top or left edge), so two triangles that share an edge never both draw a
// pixel. Triangles are clipped to a band around the target first, so corners far outside (or huge
// scales) still give the right picture with exact integer edge tests.
#pragma once

#include <array>
#include <cstdint>

namespace mv::render {

inline constexpr int kAttributes = 12;  // diffuse r, g, b, a; then four (u, v) pairs

struct RasterVertex {
  double x = 0;
  double y = 0;
  std::array<float, kAttributes> a{};
};

// a(px, py) = a0 + dx (px - x0) + dy (py - y0) for a pixel centre (px, py).
struct AttributePlanes {
  double x0 = 0;
  double y0 = 0;
  std::array<double, kAttributes> a0{};
  std::array<double, kAttributes> dx{};
  std::array<double, kAttributes> dy{};
};

// Gets the planes once per triangle, then every row span [x0, x1) of row y, rows top-down.
struct TriangleSink {
  void (*planes)(void* context, const AttributePlanes& planes) = nullptr;
  void (*span)(void* context, int y, int x0, int x1) = nullptr;
  void* context = nullptr;
};

// Spans inside [0, width) x [0, height). False, with nothing drawn, for a triangle with a corner
// that is not finite or with no area.
bool rasterize_triangle(const std::array<RasterVertex, 3>& corners, int width, int height,
                        const TriangleSink& sink);

}  // namespace mv::render
