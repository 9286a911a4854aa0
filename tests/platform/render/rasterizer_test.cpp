/*
 * Feeds triangles to the rasterizer and checks which pixels of an 8 x 8 target they cover.
 * Coverage acts as the receiver: its sink passes the spans and attribute planes back into it, and
 * the tests then read the hit counts. Counting hits instead of marking them shows pixels drawn
 * twice as well as gaps.
 */
#include "platform/render/rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace mv::render {
namespace {

// Counts how often each pixel of a small target is covered.
struct Coverage {
  int width = 8;
  int height = 8;
  // The 64 entries match the 8 x 8 size above; a different width or height needs a different
  // count.
  std::vector<int> hits = std::vector<int>(64, 0);
  // Overwritten by each triangle that reports planes, so it holds the latest ones.
  AttributePlanes planes;
  // Set when a span leaves the target or is empty. Such a span is not counted, which keeps the
  // writes to hits in bounds.
  bool outside = false;

  static void on_planes(void* c, const AttributePlanes& p) { static_cast<Coverage*>(c)->planes = p; }
  // A span covers x0 up to but not including x1.
  static void on_span(void* c, int y, int x0, int x1) {
    auto& self = *static_cast<Coverage*>(c);
    if (y < 0 || y >= self.height || x0 < 0 || x1 > self.width || x0 >= x1) {
      self.outside = true;
      return;
    }
    for (int x = x0; x < x1; x++) self.hits[static_cast<size_t>(y * self.width + x)]++;
  }
  // The sink carries a pointer to this object, which must stay in place while the triangle is
  // rasterized.
  TriangleSink sink() { return {on_planes, on_span, this}; }
  int at(int x, int y) const { return hits[static_cast<size_t>(y * width + x)]; }
  int total() const {
    int n = 0;
    for (int h : hits) n += h;
    return n;
  }
};

RasterVertex at(double x, double y) {
  RasterVertex v;
  v.x = x;
  v.y = y;
  return v;
}

// A strip's two triangles of the rectangle (l, t) - (r, b).
void quad(Coverage& c, double l, double t, double r, double b) {
  // The two triangles share the diagonal from (r, b) to (l, t) and have opposite windings, so both
  // windings must be filled and the diagonal's pixels counted once.
  rasterize_triangle({at(l, b), at(r, b), at(l, t)}, c.width, c.height, c.sink());
  rasterize_triangle({at(r, b), at(l, t), at(r, t)}, c.width, c.height, c.sink());
}

TEST(Rasterizer, HalfPixelOffsetQuadCoversExactlyItsPixels) {
  // Pixel centres are at whole coordinates: (-0.5, -0.5)..(3.5, 1.5) is pixels 0..3 x 0..1.
  Coverage c;
  quad(c, -0.5, -0.5, 3.5, 1.5);
  for (int y = 0; y < 8; y++) {
    for (int x = 0; x < 8; x++) EXPECT_EQ(c.at(x, y), (x < 4 && y < 2) ? 1 : 0) << x << "," << y;
  }
  EXPECT_FALSE(c.outside);
}

TEST(Rasterizer, CentresOnEdgesBelongToTopAndLeftEdgesOnly) {
  // Edges through the centres: (0, 0)..(4, 2) covers columns 0..3 and rows 0..1, the right and
  // bottom centres going to the neighbours.
  Coverage c;
  quad(c, 0, 0, 4, 2);
  EXPECT_EQ(c.total(), 8);
  EXPECT_EQ(c.at(0, 0), 1);
  EXPECT_EQ(c.at(3, 1), 1);
  EXPECT_EQ(c.at(4, 0), 0);
  EXPECT_EQ(c.at(0, 2), 0);
}

TEST(Rasterizer, NeighbouringQuadsAndFansDrawEveryPixelOnce) {
  Coverage c;
  quad(c, 0.3, 0.2, 3.7, 5.1);
  quad(c, 3.7, 0.2, 6.9, 5.1);
  quad(c, 0.3, 5.1, 6.9, 7.6);
  // A rotated square made of four triangles around its centre.
  Coverage d;
  // The centre lies exactly on pixel (4, 4), a corner common to the four triangles, so only a
  // consistent edge rule gives it to exactly one of them.
  const RasterVertex m = at(4, 4);
  const RasterVertex p[4] = {at(4, 0.5), at(7.5, 4), at(4, 7.5), at(0.5, 4)};
  for (int i = 0; i < 4; i++) rasterize_triangle({m, p[i], p[(i + 1) % 4]}, 8, 8, d.sink());
  for (int h : c.hits) EXPECT_LE(h, 1);
  for (int h : d.hits) EXPECT_LE(h, 1);
  EXPECT_EQ(c.at(3, 3), 1);
  EXPECT_EQ(c.at(4, 3), 1);
  EXPECT_EQ(d.at(4, 4), 1);
}

TEST(Rasterizer, CornersFarOutsideStillCoverTheTargetExactly) {
  struct Case {
    double l, t, r, b;
  };
  // The last case has its corner inside the target: left of 5.5 and below 2.5 leaves columns 0 to
  // 5 and rows 3 to 7.
  const Case cases[] = {{-1e7, -1e7, 1e7, 1e7}, {-3e38, -2.5, 3e38, 1e30}, {-100, 2.5, 5.5, 1e9}};
  for (const Case& k : cases) {
    Coverage c;
    quad(c, k.l, k.t, k.r, k.b);
    EXPECT_FALSE(c.outside);
    for (int y = 0; y < 8; y++) {
      for (int x = 0; x < 8; x++) {
        // States the edge rule for a rectangle: a centre on the left or top edge is in, one on the
        // right or bottom edge is out.
        const bool in = x + 0.0 >= k.l && x + 0.0 < k.r && y + 0.0 >= k.t && y + 0.0 < k.b;
        EXPECT_EQ(c.at(x, y), in ? 1 : 0) << k.l << " " << x << "," << y;
      }
    }
  }
}

TEST(Rasterizer, AttributePlanesSurviveClipping) {
  // u runs 0..1 across x from -1e6 to 1e6; at pixel 3 it is (3 + 1e6) / 2e6.
  Coverage c;
  // The long edge is the line x + y = 0, which meets the target only at pixel (0, 0), so the test
  // reads the planes and not the coverage.
  RasterVertex a = at(-1e6, -1e6), b = at(1e6, -1e6), d = at(-1e6, 1e6);
  a.a[4] = 0, b.a[4] = 1, d.a[4] = 0;
  ASSERT_TRUE(rasterize_triangle({a, b, d}, 8, 8, c.sink()));
  const AttributePlanes& p = c.planes;
  // The planes are relative to their own origin (x0, y0), so the pixel position is taken from
  // there before the slopes are applied.
  const double u = p.a0[4] + p.dx[4] * (3 - p.x0) + p.dy[4] * (2 - p.y0);
  EXPECT_NEAR(u, (3 + 1e6) / 2e6, 1e-6);
  EXPECT_NEAR(p.dx[4], 1 / 2e6, 1e-12);
}

TEST(Rasterizer, NonFiniteOrFlatTrianglesDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // In order: a NaN corner, an infinite one, three corners on one line, and three equal corners.
  // Each must return false without sending a span.
  const std::array<RasterVertex, 3> cases[] = {
      {at(nan, 0), at(4, 0), at(0, 4)},
      {at(0, 0), at(inf, 0), at(0, 4)},
      {at(0, 0), at(4, 4), at(8, 8)},
      {at(1, 1), at(1, 1), at(1, 1)},
  };
  for (const auto& tri : cases) {
    Coverage c;
    EXPECT_FALSE(rasterize_triangle(tri, 8, 8, c.sink()));
    EXPECT_EQ(c.total(), 0);
  }
}

}  // namespace
}  // namespace mv::render
