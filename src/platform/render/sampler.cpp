/*
 * Turns a span of (u, v) coordinates into four colour channels, working on all kSpan lanes at each
 * step. A level of detail, found once from the screen-space derivatives, selects the mip level or
 * pair of levels and the filter. Each level is then read in stages: coordinates to integer texels
 * and fractions, addressing back into the surface, fetching packed texels, and unpacking or
 * weighting them. The stages share one scratch structure on the stack, so nothing carries over
 * between calls. Addressing has to come before the fetch, which does no bounds check of its own.
 */
#include "platform/render/sampler.h"

#include <algorithm>
#include <cmath>

#include "platform/render/span_target.h"
namespace mv::render {
namespace {

constexpr float kByte = 1.0f / 255.0f;
constexpr size_t kN = static_cast<size_t>(kSpan);

// Texel indices and fractions are worked out for the whole span first, then the texels are
// fetched, then the channels are weighted: the first and last steps are plain vector loops.
struct Lookup {
  // Indices of the texel pair on each axis. Point sampling fills only the first of each pair, the
  // fractions and t00.
  alignas(32) std::array<int32_t, kSpan> x0, x1, y0, y1;
  alignas(32) std::array<float, kSpan> fx, fy;
  alignas(32) std::array<uint32_t, kSpan> t00, t10, t01, t11;
  alignas(32) std::array<float, kSpan> w00, w10, w01, w11;
};

// One fetch per lane, from indices worked out first, so the fetch is a gather where the
// processor has one.
inline void fetch(const uint32_t* __restrict texels, const int32_t* __restrict x,
                  const int32_t* __restrict y, int32_t width, uint32_t* __restrict out) {
  alignas(32) std::array<int32_t, kSpan> index;
  for (size_t i = 0; i < kN; i++) index[i] = y[i] * width + x[i];
  for (size_t i = 0; i < kN; i++) out[i] = texels[index[i]];
}

// floor(t) for every lane, with NaN and huge coordinates held to a range that still addresses.
inline void floor_lanes(const float* __restrict t, float scale, float shift, int32_t* __restrict base,
                 float* __restrict fraction) {
  for (size_t i = 0; i < kN; i++) {
    float f = t[i] * scale - shift;
    // A NaN fails this comparison and becomes -1e6, so the conversion to int32_t below is always
    // in range.
    f = f > -1e6f ? f : -1e6f;
    f = f < 1e6f ? f : 1e6f;
    int32_t b = static_cast<int32_t>(f);
    // The cast truncates toward zero, so negative values with a fraction need one less: -0.25
    // casts to 0, becomes -1, and leaves the fraction 0.75.
    b -= f < static_cast<float>(b) ? 1 : 0;
    base[i] = b;
    fraction[i] = f - static_cast<float>(b);
  }
}

// Brings every index into 0..size-1, which the fetch relies on; size must be above zero. Any mode
// other than clamp and wrap is mirrored.
inline void address_lanes(int32_t* __restrict c, int size, uint32_t mode) {
  if (mode == address_clamp) {
    for (size_t i = 0; i < kN; i++) c[i] = c[i] < 0 ? 0 : (c[i] >= size ? size - 1 : c[i]);
  } else if (mode == address_wrap && (size & (size - 1)) == 0) {
    // For a power of two the mask also wraps negatives: with size 8, -1 & 7 is 7.
    for (size_t i = 0; i < kN; i++) c[i] &= size - 1;
  } else if (mode == address_wrap) {
    // The remainder keeps the sign of c, so size is added before the second remainder: with size
    // 3, -1 gives -1, then 2.
    for (size_t i = 0; i < kN; i++) c[i] = ((c[i] % size) + size) % size;
  } else {  // mirror
    for (size_t i = 0; i < kN; i++) {
      // The pattern repeats every 2 * size texels, the second half running backwards. With size 4,
      // 5 maps to 8 - 1 - 5 = 2, and -1 becomes 7 and then 0, so edge texels appear twice in a
      // row.
      int32_t m = c[i] % (2 * size);
      if (m < 0) m += 2 * size;
      c[i] = m < size ? m : 2 * size - 1 - m;
    }
  }
}

// Texels hold alpha in the top byte, then red, green and blue; the output order is r, g, b, a.
inline void unpack(const uint32_t* __restrict t, SpanRegister& out) {
  for (size_t i = 0; i < kN; i++) out.c[0][i] = static_cast<float>((t[i] >> 16) & 255) * kByte;
  for (size_t i = 0; i < kN; i++) out.c[1][i] = static_cast<float>((t[i] >> 8) & 255) * kByte;
  for (size_t i = 0; i < kN; i++) out.c[2][i] = static_cast<float>(t[i] & 255) * kByte;
  for (size_t i = 0; i < kN; i++) out.c[3][i] = static_cast<float>(t[i] >> 24) * kByte;
}

MV_SPAN_LOOPS void point(const Surface& level, const SamplerStates& s, const float* u, const float* v,
           Lookup& l, SpanRegister& out) {
  floor_lanes(u, static_cast<float>(level.width), 0, l.x0.data(), l.fx.data());
  floor_lanes(v, static_cast<float>(level.height), 0, l.y0.data(), l.fy.data());
  address_lanes(l.x0.data(), level.width, s.address_u);
  address_lanes(l.y0.data(), level.height, s.address_v);
  const uint32_t* texels = level.pixels.data();
  fetch(texels, l.x0.data(), l.y0.data(), level.width, l.t00.data());
  unpack(l.t00.data(), out);
}

MV_SPAN_LOOPS void linear(const Surface& level, const SamplerStates& s, const float* u, const float* v,
            Lookup& l, SpanRegister& out) {
  // Texel i has its centre at (i + 0.5) / width, so the half-texel shift makes a coordinate on a
  // centre come out with fraction 0.
  floor_lanes(u, static_cast<float>(level.width), 0.5f, l.x0.data(), l.fx.data());
  floor_lanes(v, static_cast<float>(level.height), 0.5f, l.y0.data(), l.fy.data());
  // The neighbour is taken before addressing. With clamp and a base of -1, both indices end at 0;
  // adding 1 after the clamp would blend in texel 1.
  for (size_t i = 0; i < kN; i++) l.x1[i] = l.x0[i] + 1;
  for (size_t i = 0; i < kN; i++) l.y1[i] = l.y0[i] + 1;
  address_lanes(l.x0.data(), level.width, s.address_u);
  address_lanes(l.y0.data(), level.height, s.address_v);
  const uint32_t* texels = level.pixels.data();
  const int32_t w = level.width;
  // Texel centres on pixel centres (a picture drawn 1:1): every weight but the first is 0.
  int32_t off_centre = 0;
  for (size_t i = 0; i < kN; i++) {
    off_centre |= static_cast<int32_t>(l.fx[i] != 0.0f) | static_cast<int32_t>(l.fy[i] != 0.0f);
  }
  // A single lane with a fraction sends the whole span down the four-texel path.
  if (off_centre == 0) {
    fetch(texels, l.x0.data(), l.y0.data(), w, l.t00.data());
    unpack(l.t00.data(), out);
    return;
  }
  address_lanes(l.x1.data(), level.width, s.address_u);
  address_lanes(l.y1.data(), level.height, s.address_v);
  fetch(texels, l.x0.data(), l.y0.data(), w, l.t00.data());
  fetch(texels, l.x1.data(), l.y0.data(), w, l.t10.data());
  fetch(texels, l.x0.data(), l.y1.data(), w, l.t01.data());
  fetch(texels, l.x1.data(), l.y1.data(), w, l.t11.data());
  for (size_t i = 0; i < kN; i++) {
    const float ax = l.fx[i], ay = l.fy[i];
    // The four weights add up to 1: fractions 0.25 and 0.5 give 0.375, 0.125, 0.375 and 0.125.
    l.w00[i] = (1 - ax) * (1 - ay);
    l.w10[i] = ax * (1 - ay);
    l.w01[i] = (1 - ax) * ay;
    l.w11[i] = ax * ay;
  }
  for (size_t k = 0; k < 4; k++) {
    // Shifts are 16, 8 and 0 for red, green and blue, and 24 for alpha.
    const uint32_t shift = k == 3 ? 24 : 16 - 8 * static_cast<uint32_t>(k);
    float* __restrict o = out.c[k].data();
    for (size_t i = 0; i < kN; i++) {
      const float c00 = static_cast<float>((l.t00[i] >> shift) & 255);
      const float c10 = static_cast<float>((l.t10[i] >> shift) & 255);
      const float c01 = static_cast<float>((l.t01[i] >> shift) & 255);
      const float c11 = static_cast<float>((l.t11[i] >> shift) & 255);
      o[i] = (c00 * l.w00[i] + c10 * l.w10[i] + c01 * l.w01[i] + c11 * l.w11[i]) * kByte;
    }
  }
}

void filtered(const Surface& level, const SamplerStates& s, uint32_t filter, const float* u,
              const float* v, SpanRegister& out) {
  Lookup l;
  // Every filter value except filter_point is sampled linearly.
  if (filter == filter_point) {
    point(level, s, u, v, l, out);
  } else {
    linear(level, s, u, v, l, out);
  }
}

}  // namespace

// Measures how many texels one pixel step covers along each screen axis and takes log2 of the
// larger. With a width of 256, du_dx = 1/64 alone gives 4 texels and level 2. The texture must
// have at least one level.
float texture_lod(const Texture& texture, const SamplerStates& states, double du_dx, double dv_dx,
                  double du_dy, double dv_dy) {
  const Surface& top = texture.levels.front();
  const double w = top.width, h = top.height;
  const double rx = std::hypot(du_dx * w, dv_dx * h);
  const double ry = std::hypot(du_dy * w, dv_dy * h);
  const double rho = std::max(rx, ry);
  // A rho of zero or NaN gives -64 and an infinite one 64, so log2 gets only positive finite
  // values.
  const double lod = rho > 0 && std::isfinite(rho) ? std::log2(rho) : (rho > 0 ? 64.0 : -64.0);
  return static_cast<float>(std::clamp(lod + states.mip_lod_bias, -64.0, 64.0));
}

MV_SPAN_LOOPS void sample_span(const Texture* texture, const SamplerStates& s, float lod, const float* u,
                 const float* v, SpanRegister& out) {
  if (!texture || texture->levels.empty()) {
    for (size_t k = 0; k < 3; k++) out.c[k].fill(0);
    out.c[3].fill(1);
    return;
  }
  // Written as a negation so that a NaN lod also takes level 0 with the magnification filter.
  if (!(lod > 0)) {
    filtered(texture->levels[0], s, s.mag_filter, u, v, out);
    return;
  }
  const int last = static_cast<int>(texture->levels.size()) - 1;
  if (s.mip_filter == filter_none || last == 0) {
    filtered(texture->levels[0], s, s.min_filter, u, v, out);
    return;
  }
  if (s.mip_filter == filter_point || lod >= static_cast<float>(last)) {
    // Rounds to the nearest level, 1.4 to 1 and 1.5 to 2, and holds it to the last one.
    const int n = std::min(last, static_cast<int>(std::floor(lod + 0.5f)));
    filtered(texture->levels[static_cast<size_t>(n)], s, s.min_filter, u, v, out);
    return;
  }
  // Here 0 < lod < last, so level n + 1 exists. A lod of 1.25 mixes level 1 with a quarter of
  // level 2.
  const int n = static_cast<int>(std::floor(lod));
  const float f = lod - static_cast<float>(n);
  SpanRegister upper;
  filtered(texture->levels[static_cast<size_t>(n)], s, s.min_filter, u, v, out);
  filtered(texture->levels[static_cast<size_t>(n) + 1], s, s.min_filter, u, v, upper);
  for (size_t k = 0; k < 4; k++) {
    for (size_t i = 0; i < static_cast<size_t>(kSpan); i++) {
      out.c[k][i] += (upper.c[k][i] - out.c[k][i]) * f;
    }
  }
}

}  // namespace mv::render
