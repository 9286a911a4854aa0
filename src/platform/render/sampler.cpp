#include "platform/render/sampler.h"

#include <algorithm>
#include <cmath>

namespace mv::render {
namespace {

constexpr float kByte = 1.0f / 255.0f;

// A texel index for any coordinate; a huge or NaN coordinate still lands inside.
int address(float t, int size, uint32_t mode) {
  if (!(t > -1e9f && t < 1e9f)) t = 0;
  int i = static_cast<int>(std::floor(t));
  switch (mode) {
    case address_wrap: i %= size; return i < 0 ? i + size : i;
    case address_mirror: {
      const int period = 2 * size;
      int m = i % period;
      if (m < 0) m += period;
      return m < size ? m : period - 1 - m;
    }
    default: return std::clamp(i, 0, size - 1);
  }
}

void point(const Surface& level, const SamplerStates& s, const float* u, const float* v,
           SpanRegister& out) {
  const float w = static_cast<float>(level.width);
  const float h = static_cast<float>(level.height);
  for (size_t i = 0; i < static_cast<size_t>(kSpan); i++) {
    const int x = address(u[i] * w, level.width, s.address_u);
    const int y = address(v[i] * h, level.height, s.address_v);
    const uint32_t t = level.pixels[static_cast<size_t>(y) * static_cast<size_t>(level.width) +
                                    static_cast<size_t>(x)];
    out.c[0][i] = static_cast<float>((t >> 16) & 255) * kByte;
    out.c[1][i] = static_cast<float>((t >> 8) & 255) * kByte;
    out.c[2][i] = static_cast<float>(t & 255) * kByte;
    out.c[3][i] = static_cast<float>(t >> 24) * kByte;
  }
}

void linear(const Surface& level, const SamplerStates& s, const float* u, const float* v,
            SpanRegister& out) {
  const float w = static_cast<float>(level.width);
  const float h = static_cast<float>(level.height);
  const size_t pitch = static_cast<size_t>(level.width);
  for (size_t i = 0; i < static_cast<size_t>(kSpan); i++) {
    float fx = u[i] * w - 0.5f;
    float fy = v[i] * h - 0.5f;
    if (!(fx > -1e9f && fx < 1e9f)) fx = 0;
    if (!(fy > -1e9f && fy < 1e9f)) fy = 0;
    const float bx = std::floor(fx);
    const float by = std::floor(fy);
    const float ax = fx - bx;
    const float ay = fy - by;
    const int x0 = address(bx, level.width, s.address_u);
    const int x1 = address(bx + 1, level.width, s.address_u);
    const size_t y0 = static_cast<size_t>(address(by, level.height, s.address_v)) * pitch;
    const size_t y1 = static_cast<size_t>(address(by + 1, level.height, s.address_v)) * pitch;
    const uint32_t t00 = level.pixels[y0 + static_cast<size_t>(x0)];
    const uint32_t t10 = level.pixels[y0 + static_cast<size_t>(x1)];
    const uint32_t t01 = level.pixels[y1 + static_cast<size_t>(x0)];
    const uint32_t t11 = level.pixels[y1 + static_cast<size_t>(x1)];
    const float w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
    for (int k = 0; k < 4; k++) {
      const int shift = k == 3 ? 24 : 16 - 8 * k;
      const auto ch = [shift](uint32_t t) { return static_cast<float>((t >> shift) & 255); };
      out.c[static_cast<size_t>(k)][i] =
          (ch(t00) * w00 + ch(t10) * w10 + ch(t01) * w01 + ch(t11) * w11) * kByte;
    }
  }
}

void filtered(const Surface& level, const SamplerStates& s, uint32_t filter, const float* u,
              const float* v, SpanRegister& out) {
  if (filter == filter_point) {
    point(level, s, u, v, out);
  } else {
    linear(level, s, u, v, out);
  }
}

}  // namespace

float texture_lod(const Texture& texture, const SamplerStates& states, double du_dx, double dv_dx,
                  double du_dy, double dv_dy) {
  const Surface& top = texture.levels.front();
  const double w = top.width, h = top.height;
  const double rx = std::hypot(du_dx * w, dv_dx * h);
  const double ry = std::hypot(du_dy * w, dv_dy * h);
  const double rho = std::max(rx, ry);
  const double lod = rho > 0 && std::isfinite(rho) ? std::log2(rho) : (rho > 0 ? 64.0 : -64.0);
  return static_cast<float>(std::clamp(lod + states.mip_lod_bias, -64.0, 64.0));
}

void sample_span(const Texture* texture, const SamplerStates& s, float lod, const float* u,
                 const float* v, SpanRegister& out) {
  if (!texture || texture->levels.empty()) {
    for (size_t k = 0; k < 3; k++) out.c[k].fill(0);
    out.c[3].fill(1);
    return;
  }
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
    const int n = std::min(last, static_cast<int>(std::floor(lod + 0.5f)));
    filtered(texture->levels[static_cast<size_t>(n)], s, s.min_filter, u, v, out);
    return;
  }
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
