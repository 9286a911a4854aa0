#include "platform/render/rasterizer.h"

#include <algorithm>
#include <cmath>

namespace mv::render {
namespace {

constexpr double kGuardBand = 16;  // pixels kept around the target when clipping
constexpr int64_t kSubPixel = 256;
// A clip plane adds one corner to a convex polygon; rounding can leave a sliver that is not
// quite convex, and a plane can then at most double the corners: 3 * 2^4 is always enough.
constexpr int kMaxPolygon = 3 << 4;

// Clipped corners keep their attributes in double, so the planes lose nothing to clipping.
struct Corner {
  double x = 0;
  double y = 0;
  std::array<double, kAttributes> a{};
};

struct Polygon {
  std::array<Corner, kMaxPolygon> v{};
  int n = 0;
};

Corner mix(const Corner& p, const Corner& q, double t) {
  Corner r;
  r.x = p.x + t * (q.x - p.x);
  r.y = p.y + t * (q.y - p.y);
  for (size_t k = 0; k < kAttributes; k++) r.a[k] = p.a[k] + t * (q.a[k] - p.a[k]);
  return r;
}

// Keeps the part with side * (coordinate - bound) >= 0. The crossing is computed from the corner
// inside, which is near the target, so far corners lose no precision there.
void clip(const Polygon& in, Polygon& out, bool on_y, double bound, double side) {
  out.n = 0;
  for (int i = 0; i < in.n; i++) {
    const Corner& a = in.v[static_cast<size_t>(i)];
    const Corner& b = in.v[static_cast<size_t>((i + 1) % in.n)];
    const double da = side * ((on_y ? a.y : a.x) - bound);
    const double db = side * ((on_y ? b.y : b.x) - bound);
    if (da >= 0) out.v[static_cast<size_t>(out.n++)] = a;
    if ((da >= 0) != (db >= 0)) {
      Corner c = da >= 0 ? mix(a, b, da / (da - db)) : mix(b, a, db / (db - da));
      (on_y ? c.y : c.x) = bound;
      out.v[static_cast<size_t>(out.n++)] = c;
    }
  }
}

int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
  return q;
}
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

template <class V>
double area2(const V& p0, const V& p1, const V& p2) {
  return (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
}

// The attributes are one affine function over the whole polygon; the largest fan triangle gives
// it with the least rounding.
AttributePlanes planes_of(const Polygon& p) {
  int best = 1;
  double best_area = 0;
  for (int i = 1; i + 1 < p.n; i++) {
    const double a = std::fabs(area2(p.v[0], p.v[static_cast<size_t>(i)], p.v[static_cast<size_t>(i) + 1]));
    if (a > best_area) best_area = a, best = i;
  }
  const Corner& v0 = p.v[0];
  const Corner& v1 = p.v[static_cast<size_t>(best)];
  const Corner& v2 = p.v[static_cast<size_t>(best) + 1];
  AttributePlanes planes;
  planes.x0 = v0.x;
  planes.y0 = v0.y;
  const double det = area2(v0, v1, v2);
  for (size_t k = 0; k < kAttributes; k++) {
    planes.a0[k] = v0.a[k];
    if (det == 0) continue;
    const double d1 = v1.a[k] - v0.a[k];
    const double d2 = v2.a[k] - v0.a[k];
    planes.dx[k] = (d1 * (v2.y - v0.y) - d2 * (v1.y - v0.y)) / det;
    planes.dy[k] = ((v1.x - v0.x) * d2 - (v2.x - v0.x) * d1) / det;
  }
  return planes;
}

struct Edge {
  int64_t x0, y0, dx, dy, bias;
};

Edge edge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const int64_t dx = x1 - x0;
  const int64_t dy = y1 - y0;
  const bool top_left = (dy == 0 && dx > 0) || dy < 0;
  return {x0, y0, dx, dy, top_left ? 0 : -1};
}

// `orientation` is the sign of the whole polygon's area. Snapping can bend a clipped polygon's
// nearly straight corner the other way; that fan triangle is a sliver lying over its neighbours
// and is left out, so no pixel is drawn twice.
void fill_snapped(const std::array<int64_t, 3>& xs, const std::array<int64_t, 3>& ys,
                  int orientation, int width, int height, const TriangleSink& sink) {
  std::array<int64_t, 3> x = xs, y = ys;
  const int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (area == 0 || (area > 0) != (orientation > 0)) return;
  if (area < 0) std::swap(x[1], x[2]), std::swap(y[1], y[2]);
  const std::array<Edge, 3> edges = {edge(x[0], y[0], x[1], y[1]), edge(x[1], y[1], x[2], y[2]),
                                     edge(x[2], y[2], x[0], y[0])};
  const int64_t top = std::max<int64_t>(0, ceil_div(std::min({y[0], y[1], y[2]}), kSubPixel));
  const int64_t bottom =
      std::min<int64_t>(height - 1, floor_div(std::max({y[0], y[1], y[2]}), kSubPixel));
  for (int64_t py = top; py <= bottom; py++) {
    int64_t lo = 0;
    int64_t hi = width - 1;
    for (const Edge& e : edges) {
      // Inside: dx (Py - y0) - dy (Px - x0) + bias >= 0 with Px = px * 256.
      const int64_t k = e.dx * (py * kSubPixel - e.y0) + e.dy * e.x0 + e.bias;
      if (e.dy == 0) {
        if (k < 0) hi = -1;
      } else if (e.dy > 0) {
        hi = std::min(hi, floor_div(k, e.dy * kSubPixel));
      } else {
        lo = std::max(lo, ceil_div(k, e.dy * kSubPixel));
      }
    }
    if (lo <= hi) sink.span(sink.context, static_cast<int>(py), static_cast<int>(lo), static_cast<int>(hi) + 1);
  }
}

}  // namespace

bool rasterize_triangle(const std::array<RasterVertex, 3>& corners, int width, int height,
                        const TriangleSink& sink) {
  for (const RasterVertex& c : corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
  }
  const double area = area2(corners[0], corners[1], corners[2]);
  if (area == 0 || !std::isfinite(area) || width <= 0 || height <= 0) return false;

  Polygon a, b;
  a.n = 3;
  for (size_t i = 0; i < 3; i++) {
    a.v[i].x = corners[i].x;
    a.v[i].y = corners[i].y;
    std::copy(corners[i].a.begin(), corners[i].a.end(), a.v[i].a.begin());
  }
  clip(a, b, false, -kGuardBand, 1);
  clip(b, a, false, width + kGuardBand, -1);
  clip(a, b, true, -kGuardBand, 1);
  clip(b, a, true, height + kGuardBand, -1);
  if (a.n < 3) return true;

  sink.planes(sink.context, planes_of(a));
  std::array<int64_t, kMaxPolygon> sx{}, sy{};
  for (int i = 0; i < a.n; i++) {
    sx[static_cast<size_t>(i)] = std::llround(a.v[static_cast<size_t>(i)].x * kSubPixel);
    sy[static_cast<size_t>(i)] = std::llround(a.v[static_cast<size_t>(i)].y * kSubPixel);
  }
  for (int i = 1; i + 1 < a.n; i++) {
    fill_snapped({sx[0], sx[static_cast<size_t>(i)], sx[static_cast<size_t>(i) + 1]},
                 {sy[0], sy[static_cast<size_t>(i)], sy[static_cast<size_t>(i) + 1]},
                 area > 0 ? 1 : -1, width, height, sink);
  }
  return true;
}

}  // namespace mv::render
