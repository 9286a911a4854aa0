// DrawPrimitiveUP for triangle strips: triangle setup and spans from the rasterizer, then per span
// of up to kSpan pixels the attributes, the colour (texture stages or the pixel shader) and the
// blend into the back buffer. Everything inside a span runs as loops over whole lanes.
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/render/device.h"
#include "platform/render/rasterizer.h"
#include "platform/render/sampler.h"
#include "platform/render/span_routines.h"
#include "platform/render/span_target.h"

namespace mv::render {
namespace {

// Draws user-memory triangle strips into the device's back buffer in software. The draw call
// checks its arguments, gathers per-draw state into one context and hands each triangle to the
// rasterizer, which calls back first with the triangle's attribute planes and then with horizontal
// runs of pixels. Runs are cut into spans of up to kSpan pixels; a span goes through a compiled
// routine when the states and the triangle's texture level allow it, otherwise through
// interpolation, shading and blending. Both paths start from the same float values, so a change to
// the arithmetic of one has to be mirrored in the other.
constexpr float kByte = 1.0f / 255.0f;
// Also keeps the vertex index i + 2 in the triangle loop far inside the range of int.
constexpr int kMaxPrimitives = 1 << 20;
constexpr int kTexcoordSets = 4;

struct DrawContext {
  Device* device = nullptr;
  const PixelShader* shader = nullptr;
  uint8_t texcoord_sets = 0;  // the coordinate sets the shader or the enabled stages read
  // Level of detail by sampler and coordinate set, worked out once per triangle (the
  // derivatives are constant across it); NaN: not yet.
  std::array<std::array<float, kTexcoordSets>, kSamplers> lods{};
  // Attribute order, shared with read_vertex: 0 to 3 are diffuse r, g, b, a; 4 + 2 * s and 5 + 2 *
  // s are u and v of coordinate set s.
  AttributePlanes planes;
  // The compiled span routine the states allow, and the level the current triangle reads with
  // it; a triangle that blends two levels takes the general path.
  bool spans = false;
  bool span_level_ok = false;
  SpanPlan plan;
  SpanLevel span_level;
  // Kept on the heap because the registers are large: 59 of them at 1024 bytes each, about 60 KB.
  // make_unique zeroes them, which is what makes colour[1] read 0, since interpolate fills
  // colour[0] alone.
  std::unique_ptr<ShaderRegisters> r = std::make_unique<ShaderRegisters>();
  SpanRegister texel;
  SpanRegister tfactor;
  SpanRegister destination;
  SpanRegister source_factor;
  SpanRegister destination_factor;
  SpanRegister blended;
};

const Texture* bound_texture(const Device& d, int sampler) {
  return find_texture(d, d.states.textures[static_cast<size_t>(sampler)]);
}

// Shared by the fixed-function stages and the shader callback. Without a bound texture the level
// of detail stays 0 and the null pointer goes on to sample_span.
void sample(DrawContext& c, int sampler, int set, const float* u, const float* v,
            SpanRegister& out) {
  const Device& d = *c.device;
  const Texture* t = bound_texture(d, sampler);
  const SamplerStates& s = d.states.samplers[static_cast<size_t>(sampler)];
  float lod = 0;
  if (t) {
    // A computed address arrives as set -1 and has no plane of its own, so it borrows the
    // derivatives of set 0, as do sets 4 and up.
    const size_t from = static_cast<size_t>(set < 0 || set >= kTexcoordSets ? 0 : set);
    float& cached = c.lods[static_cast<size_t>(sampler)][from];
    // NaN is the one value that differs from itself, so this is true until the entry has been
    // worked out for the current triangle.
    if (cached != cached) {
      // Set 3, for example, gives k = 10, so its u and v derivatives are read from planes 10 and
      // 11.
      const size_t k = 4 + 2 * from;
      cached = texture_lod(*t, s, c.planes.dx[k], c.planes.dx[k + 1], c.planes.dy[k], c.planes.dy[k + 1]);
    }
    lod = cached;
  }
  sample_span(t, s, lod, u, v, out);
}

void shader_sample(void* context, int sampler, int set, const float* u, const float* v,
                   SpanRegister& out) {
  sample(*static_cast<DrawContext*>(context), sampler, set, u, v, out);
}

void fill_lane(std::array<float, kSpan>& lane, double base, double step) {
  // Each lane is base plus step times index, not a running sum, so rounding error does not build
  // up along the span. span_start narrows to float in the same way.
  const float b = static_cast<float>(base), s = static_cast<float>(step);
  for (int i = 0; i < kSpan; i++) lane[static_cast<size_t>(i)] = b + s * static_cast<float>(i);
}

// Attribute k at the pixel centre (x, y).
double attribute_at(const AttributePlanes& p, size_t k, int y, int x) {
  return p.a0[k] + p.dx[k] * (x - p.x0) + p.dy[k] * (y - p.y0);
}

// The attributes at the pixel centres (x + i, y).
MV_SPAN_LOOPS void interpolate(DrawContext& c, int y, int x) {
  const AttributePlanes& p = c.planes;
  const auto base = [&](size_t k) { return attribute_at(p, k, y, x); };
  for (size_t k = 0; k < 4; k++) fill_lane(c.r->colour[0].c[k], base(k), p.dx[k]);
  const uint8_t sets = c.texcoord_sets;
  for (size_t s = 0; s < static_cast<size_t>(kTexcoordSets); s++) {
    // A skipped set keeps old lanes, so texcoord_sets must cover every set that is read later.
    if (!(sets & (1u << s))) continue;
    SpanRegister& t = c.r->texcoord[s];
    fill_lane(t.c[0], base(4 + 2 * s), p.dx[4 + 2 * s]);
    fill_lane(t.c[1], base(5 + 2 * s), p.dx[5 + 2 * s]);
    // Vertices carry two coordinates per set; the other two components read as 0 and 1.
    t.c[2].fill(0);
    t.c[3].fill(1);
  }
}

// The returned reference points into the context, and c.texel is overwritten by the next stage
// that samples.
const SpanRegister& argument(DrawContext& c, uint32_t arg, const SpanRegister& current) {
  switch (arg) {
    case ta_diffuse: return c.r->colour[0];
    case ta_current: return current;
    case ta_texture: return c.texel;
    default: return c.tfactor;
  }
}

// Works on one component at a time. The output must not overlap an input; run_stages ensures this
// by alternating two registers. top_disable does not get here, as run_stages handles it first.
void texture_op(uint32_t op, const float* __restrict a, const float* __restrict b,
                const float* __restrict current_alpha, float* __restrict out) {
  switch (op) {
    case top_select_arg1: std::copy(a, a + kSpan, out); break;
    case top_select_arg2: std::copy(b, b + kSpan, out); break;
    case top_modulate:
      for (int i = 0; i < kSpan; i++) out[i] = a[i] * b[i];
      break;
    case top_blend_current_alpha:
      // With a = 1, b = 0.2 and a current alpha of 0.25 the result is 0.25 + 0.15 = 0.4.
      for (int i = 0; i < kSpan; i++) out[i] = a[i] * current_alpha[i] + b[i] * (1 - current_alpha[i]);
      break;
    default: break;
  }
}

// Tells whether a stage really reads its texel, so that sampling can be skipped. An argument the
// operation ignores does not count: top_select_arg2 with ta_texture as its first argument needs no
// sample.
bool uses_texture(const StageStates& s) {
  const auto reads = [](uint32_t op, uint32_t a1, uint32_t a2) {
    return (op != top_disable && op != top_select_arg2 && a1 == ta_texture) ||
           (op != top_disable && op != top_select_arg1 && a2 == ta_texture);
  };
  return reads(s.colour_op, s.colour_arg1, s.colour_arg2) ||
         reads(s.alpha_op, s.alpha_arg1, s.alpha_arg2);
}

// The fixed-function texture stages; returns the register holding the colour.
MV_SPAN_LOOPS const SpanRegister* run_stages(DrawContext& c) {
  const Device& d = *c.device;
  // For stage 0 the current colour is the diffuse colour, which is also the result when stage 0 is
  // disabled.
  const SpanRegister* current = &c.r->colour[0];
  SpanRegister* result = &c.r->temp[0];
  SpanRegister* spare = &c.r->temp[1];
  for (int stage = 0; stage < kStages; stage++) {
    const StageStates& s = d.states.stages[static_cast<size_t>(stage)];
    // The first disabled stage ends the chain, even if later ones are enabled.
    if (s.colour_op == top_disable) break;
    if (uses_texture(s)) {
      // Vertices have four coordinate sets, so stages 4 to 7 reuse set 3. That set is filled by
      // then, because reaching stage 4 means stages 0 to 3 are enabled.
      const SpanRegister& t = c.r->texcoord[static_cast<size_t>(std::min(stage, kTexcoordSets - 1))];
      sample(c, stage, std::min(stage, kTexcoordSets - 1), t.c[0].data(), t.c[1].data(), c.texel);
    }
    const SpanRegister& c1 = argument(c, s.colour_arg1, *current);
    const SpanRegister& c2 = argument(c, s.colour_arg2, *current);
    for (size_t k = 0; k < 3; k++) {
      texture_op(s.colour_op, c1.c[k].data(), c2.c[k].data(), current->c[3].data(), result->c[k].data());
    }
    if (s.alpha_op == top_disable) {
      // With the alpha operation disabled, the incoming alpha passes through unchanged.
      result->c[3] = current->c[3];
    } else {
      const SpanRegister& a1 = argument(c, s.alpha_arg1, *current);
      const SpanRegister& a2 = argument(c, s.alpha_arg2, *current);
      texture_op(s.alpha_op, a1.c[3].data(), a2.c[3].data(), current->c[3].data(), result->c[3].data());
    }
    current = result;
    // Stage 0 writes temp[0], stage 1 reads it and writes temp[1], stage 2 writes temp[0] again,
    // so a stage does not overwrite the colour it is reading.
    std::swap(result, spare);
  }
  return current;
}

// The blend factor of every lane of one component.
void factor_lanes(uint32_t blend, const float* __restrict s, const float* __restrict sa,
                  const float* __restrict d, const float* __restrict da, float* __restrict f) {
  switch (blend) {
    case blend_zero: std::fill(f, f + kSpan, 0.0f); break;
    case blend_one: std::fill(f, f + kSpan, 1.0f); break;
    case blend_src_colour: std::copy(s, s + kSpan, f); break;
    case blend_inv_src_colour: for (int i = 0; i < kSpan; i++) f[i] = 1 - s[i]; break;
    case blend_src_alpha: std::copy(sa, sa + kSpan, f); break;
    case blend_inv_src_alpha: for (int i = 0; i < kSpan; i++) f[i] = 1 - sa[i]; break;
    case blend_dest_alpha: std::copy(da, da + kSpan, f); break;
    case blend_inv_dest_alpha: for (int i = 0; i < kSpan; i++) f[i] = 1 - da[i]; break;
    case blend_dest_colour: std::copy(d, d + kSpan, f); break;
    default: for (int i = 0; i < kSpan; i++) f[i] = 1 - d[i]; break;  // inverse destination colour
  }
}

void blend_lanes(uint32_t op, const float* __restrict s, const float* __restrict fs,
                 const float* __restrict d, const float* __restrict fd, float* __restrict out) {
  switch (op) {
    case blend_op_subtract: for (int i = 0; i < kSpan; i++) out[i] = s[i] * fs[i] - d[i] * fd[i]; break;
    case blend_op_rev_subtract: for (int i = 0; i < kSpan; i++) out[i] = d[i] * fd[i] - s[i] * fs[i]; break;
    // Minimum and maximum compare the raw colours and ignore both factors, as in Direct3D.
    case blend_op_min: for (int i = 0; i < kSpan; i++) out[i] = s[i] < d[i] ? s[i] : d[i]; break;
    case blend_op_max: for (int i = 0; i < kSpan; i++) out[i] = s[i] > d[i] ? s[i] : d[i]; break;
    default: for (int i = 0; i < kSpan; i++) out[i] = s[i] * fs[i] + d[i] * fd[i]; break;
  }
}

// Blends the first n pixels of `colour` (r, g, b, a 0..1) into the row at `row`.
MV_SPAN_LOOPS void blend_into(DrawContext& c, const SpanRegister& colour, uint32_t* row, int n) {
  const RenderStates& rs = c.device->states.render;
  const SpanRegister* result = &colour;
  if (rs.alpha_blend_enable) {
    // Lanes from n on hold whatever the last span left; they are computed and never stored.
    SpanRegister& dst = c.destination;
    // Reads just n pixels, since the row may end there; the arithmetic below still runs over whole
    // lanes.
    for (int i = 0; i < n; i++) dst.c[0][static_cast<size_t>(i)] = static_cast<float>((row[i] >> 16) & 255) * kByte;
    for (int i = 0; i < n; i++) dst.c[1][static_cast<size_t>(i)] = static_cast<float>((row[i] >> 8) & 255) * kByte;
    for (int i = 0; i < n; i++) dst.c[2][static_cast<size_t>(i)] = static_cast<float>(row[i] & 255) * kByte;
    for (int i = 0; i < n; i++) dst.c[3][static_cast<size_t>(i)] = static_cast<float>(row[i] >> 24) * kByte;
    const float* sa = colour.c[3].data();
    const float* da = dst.c[3].data();
    if (rs.src_blend == blend_src_alpha && rs.dest_blend == blend_inv_src_alpha &&
        rs.blend_op == blend_op_add) {
      // The usual case in one loop a component: the same arithmetic as the general path.
      for (size_t k = 0; k < 4; k++) {
        const float* __restrict s = colour.c[k].data();
        const float* __restrict d = dst.c[k].data();
        float* __restrict out = c.blended.c[k].data();
        for (size_t i = 0; i < static_cast<size_t>(kSpan); i++) out[i] = s[i] * sa[i] + d[i] * (1 - sa[i]);
      }
    } else {
      for (size_t k = 0; k < 4; k++) {
        // Alpha goes through the same factors as the colours, so blend_src_colour means source
        // alpha for this component.
        const float* s = k == 3 ? sa : colour.c[k].data();
        const float* d = k == 3 ? da : dst.c[k].data();
        factor_lanes(rs.src_blend, s, sa, d, da, c.source_factor.c[k].data());
        factor_lanes(rs.dest_blend, s, sa, d, da, c.destination_factor.c[k].data());
        blend_lanes(rs.blend_op, colour.c[k].data(), c.source_factor.c[k].data(), dst.c[k].data(),
                    c.destination_factor.c[k].data(), c.blended.c[k].data());
      }
    }
    result = &c.blended;
  }
  const auto byte = [](float x) {
    // Clamping has to come before packing: subtraction can give a negative value and addition one
    // above 1, and a byte over 255 would spill into the neighbouring channel.
    const float v = x > 0 ? (x < 1 ? x : 1.0f) : 0.0f;  // NaN gives 0
    // Adding a half rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes 255.5, cut to
    // 255.
    return static_cast<uint32_t>(static_cast<int32_t>(v * 255.0f + 0.5f));
  };
  const SpanRegister& r = *result;
  for (size_t i = 0; i < static_cast<size_t>(n); i++) {
    row[i] = byte(r.c[3][i]) << 24 | byte(r.c[0][i]) << 16 | byte(r.c[1][i]) << 8 | byte(r.c[2][i]);
  }
}

void on_planes(void* context, const AttributePlanes& planes) {
  DrawContext& c = *static_cast<DrawContext*>(context);
  c.planes = planes;
  // The cached levels belong to the previous triangle's derivatives and must be dropped before its
  // successor is sampled.
  for (auto& by_set : c.lods) by_set.fill(std::numeric_limits<float>::quiet_NaN());
  // The compiled path reads coordinate set 0 alone, hence planes 4 and 5. If no plan exists,
  // pick_span_level is not called and the triangle takes the general path.
  c.span_level_ok = c.spans && pick_span_level(*c.device, planes.dx[4], planes.dx[5], planes.dy[4],
                                                planes.dy[5], c.span_level);
}

// The start values of a run as the general path's lanes hold them: the same float base and step.
SpanStart span_start(const AttributePlanes& p, int y, int x) {
  SpanStart s;
  s.u = static_cast<float>(attribute_at(p, 4, y, x));
  s.du = static_cast<float>(p.dx[4]);
  s.v = static_cast<float>(attribute_at(p, 5, y, x));
  s.dv = static_cast<float>(p.dx[5]);
  for (size_t k = 0; k < 4; k++) {
    s.diffuse[k] = static_cast<float>(attribute_at(p, k, y, x));
    s.d_diffuse[k] = static_cast<float>(p.dx[k]);
  }
  return s;
}

// Covers pixels x0 up to but not including x1 of row y, which must lie within the back buffer. A
// run from 10 to 150 is split at 10, 74 and 138 into spans of 64, 64 and 12 pixels, each starting
// afresh from the planes.
void on_span(void* context, int y, int x0, int x1) {
  DrawContext& c = *static_cast<DrawContext*>(context);
  Surface& target = c.device->back_buffer;
  uint32_t* row = target.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(target.width);
  for (int x = x0; x < x1; x += kSpan) {
    const int n = std::min(kSpan, x1 - x);
    if (c.span_level_ok) {
      run_span(c.plan, c.span_level, span_start(c.planes, y, x), row + x, n);
      continue;
    }
    interpolate(c, y, x);
    if (c.shader) {
      // The shader computes all kSpan lanes even for a short span; n limits what is stored.
      blend_into(c, *run_pixel_shader(*c.shader, {shader_sample, &c}, *c.r), row + x, n);
    } else {
      blend_into(c, *run_stages(c), row + x, n);
    }
  }
}

RasterVertex read_vertex(const uint8_t* bytes) {
  Vertex v;
  // Copying avoids any alignment demand on the caller's memory. Depth and rhw are not passed on,
  // so attributes vary linearly across the screen.
  std::memcpy(&v, bytes, sizeof v);
  RasterVertex r;
  r.x = v.x;
  r.y = v.y;
  r.a[0] = static_cast<float>((v.diffuse >> 16) & 255) * kByte;
  r.a[1] = static_cast<float>((v.diffuse >> 8) & 255) * kByte;
  r.a[2] = static_cast<float>(v.diffuse & 255) * kByte;
  r.a[3] = static_cast<float>(v.diffuse >> 24) * kByte;
  std::copy(v.uv.begin(), v.uv.end(), r.a.begin() + 4);
  return r;
}

}  // namespace

// Sets up everything that stays constant during the draw once, then feeds the triangles to the
// rasterizer in order.
Result draw_triangle_strip_up(Device& device, int primitive_count, const void* vertices,
                              int stride) {
  // A lost device is let past the scene check, but its arguments are still validated below; the
  // draw then reports ok without touching a pixel.
  if (!device.in_scene && !device.lost) return Result::invalid_call;
  if (primitive_count < 1 || primitive_count > kMaxPrimitives || !vertices ||
      stride < kVertexStride || device.states.fvf != kFvfXyzrhwDiffuseTex4) {
    return Result::invalid_call;
  }
  if (device.lost) return Result::ok;
  DrawContext c;
  c.device = &device;
  if (device.states.pixel_shader != 0) {
    // Shader ids are the index plus one, which leaves 0 to mean fixed function.
    c.shader = device.shaders[device.states.pixel_shader - 1].get();
    broadcast_constants(*c.shader, device.states.constants, *c.r);
    c.texcoord_sets = c.shader->texcoords;
  } else {
    for (int stage = 0; stage < kTexcoordSets; stage++) {
      if (device.states.stages[static_cast<size_t>(stage)].colour_op == top_disable) break;
      // With stages 0 and 1 enabled the mask is 3, so interpolate fills sets 0 and 1.
      c.texcoord_sets = static_cast<uint8_t>(c.texcoord_sets | (1u << stage));
    }
  }
  const uint32_t f = device.states.render.texture_factor;
  c.tfactor.c[0].fill(static_cast<float>((f >> 16) & 255) * kByte);
  c.tfactor.c[1].fill(static_cast<float>((f >> 8) & 255) * kByte);
  c.tfactor.c[2].fill(static_cast<float>(f & 255) * kByte);
  c.tfactor.c[3].fill(static_cast<float>(f >> 24) * kByte);
  // Must precede the first triangle, because on_planes consults the result.
  c.spans = plan_span(device, c.plan);
  const TriangleSink sink{on_planes, on_span, &c};
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  for (int i = 0; i < primitive_count; i++) {
    // Triangle i uses vertices i, i + 1 and i + 2, so the caller supplies primitive_count + 2
    // vertices: two triangles at a stride of 52 read 208 bytes. Corners stay in strip order, so
    // the winding alternates.
    const std::array<RasterVertex, 3> corners = {
        read_vertex(bytes + static_cast<size_t>(i) * static_cast<size_t>(stride)),
        read_vertex(bytes + static_cast<size_t>(i + 1) * static_cast<size_t>(stride)),
        read_vertex(bytes + static_cast<size_t>(i + 2) * static_cast<size_t>(stride))};
    rasterize_triangle(corners, device.back_buffer.width, device.back_buffer.height, sink);
  }
  return Result::ok;
}

}  // namespace mv::render
