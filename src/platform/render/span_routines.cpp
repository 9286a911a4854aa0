/*
 * Draws a run of textured pixels in blocks of eight, taking each block from texel fetch through
 * the stage or tone arithmetic and an optional blend to packed ARGB before the next one starts.
 * plan_span turns the device states into a SpanPlan, pick_span_level settles level and filter for
 * a triangle, and run_span uses both to choose one of eight builds of run. A false from either of
 * the first two means these routines cannot draw it. pick_span_level dereferences the texture that
 * plan_span looked up, so plan_span has to succeed first. The plan holds copies, but the level
 * points into the texture, which must outlive the run.
 */
#include "platform/render/span_routines.h"

#include <cstring>

#include "platform/render/sampler.h"
#include "platform/render/span_target.h"

namespace mv::render {
namespace {

constexpr float kByte = 1.0f / 255.0f;
// The shuffles in all, fetch_pairs and channel spell out eight lanes by hand, so another block
// size means rewriting them too.
constexpr int kBlock = 8;  // pixels in one vector

// Lanes of a block of pixels; the avx2 build holds one in a register, the baseline in two.
using F = float __attribute__((vector_size(4 * kBlock)));
using I = int32_t __attribute__((vector_size(4 * kBlock)));
using U = uint32_t __attribute__((vector_size(4 * kBlock)));

// Unpacks 0xAARRGGBB in the order of Lanes: 0x80402000 gives 64, 32, 0 and 128, each over 255.
Lanes rgba(uint32_t argb) {
  return {static_cast<float>((argb >> 16) & 255) * kByte, static_cast<float>((argb >> 8) & 255) * kByte,
          static_cast<float>(argb & 255) * kByte, static_cast<float>(argb >> 24) * kByte};
}

// For an operation other than these three, x and y stay untouched and plan_span gives up the plan.
bool factors_of(uint32_t op, uint32_t arg1, uint32_t arg2, SpanFactor& x, SpanFactor& y) {
  const auto factor = [](uint32_t arg) {
    switch (arg) {
      case ta_texture: return span_texel;
      case ta_tfactor: return span_tfactor;
      default: return span_diffuse;  // the current colour of stage 0 is the diffuse colour
    }
  };
  switch (op) {
    case top_select_arg1: x = factor(arg1), y = span_one; return true;
    case top_select_arg2: x = factor(arg2), y = span_one; return true;
    case top_modulate: x = factor(arg1), y = factor(arg2); return true;
    default: return false;
  }
}

// Vector helpers take references: they are always inlined into the routine's own build.
#define MV_LANES [[gnu::always_inline]] inline

// The texel coordinate's whole part and fraction, held to a range that still addresses.
MV_LANES void floor_texel(const F& t, float scale, float shift, I& whole, F& fraction) {
  // With linear reading the shift of half a texel puts texel centres on whole numbers: t = 0.375
  // at scale 4 gives 1.5 - 0.5 = 1, fraction 0.
  F f = t * scale - shift;
  // The limits keep the value within int32, since converting a float outside that range is
  // undefined.
  f = f > -1e6f ? f : -1e6f;  // NaN fails and becomes -1e6
  f = f < 1e6f ? f : 1e6f;
  // The conversion truncates towards zero, which is one too high for negative fractions: -0.25
  // becomes 0, the comparison takes it to -1, and the fraction is 0.75.
  I b = __builtin_convertvector(f, I);
  b += f < __builtin_convertvector(b, F);  // a true comparison is -1
  whole = b;
  fraction = f - __builtin_convertvector(b, F);
}

MV_LANES void address(I& c, int32_t size, uint32_t mode) {
  if (mode == address_clamp) {
    c = c < 0 ? 0 : c;
    c = c >= size ? size - 1 : c;
  } else if (mode == address_wrap && (size & (size - 1)) == 0) {
    // For a power of two the mask is the remainder, negative values included: -1 & 7 is 7.
    c &= size - 1;
  } else {
    for (int i = 0; i < kBlock; i++) {
      int32_t m = c[i];
      if (mode == address_wrap) {
        // C++ remainders take the sign of the dividend, hence the added size and the second
        // remainder: with size 6, -1 becomes 5 and 3 stays 3.
        m = ((m % size) + size) % size;
      } else {  // mirror
        // The pattern repeats every two sizes, its second half running backwards: with size 4, a
        // coordinate of 4 reads texel 3, and -1 becomes 7 and reads texel 0.
        m %= 2 * size;
        if (m < 0) m += 2 * size;
        m = m < size ? m : 2 * size - 1 - m;
      }
      c[i] = m;
    }
  }
}

// Every lane of a comparison true, by halving the vector: a few vector steps, no lane by lane.
MV_LANES bool all(const I& mask) {
  using Half = int32_t __attribute__((vector_size(2 * kBlock)));
  using Quarter = int32_t __attribute__((vector_size(kBlock)));
  // Lanes must be 0 or -1, as vector comparisons give them; other nonzero values could cancel out
  // in the AND.
  const Half h = __builtin_shufflevector(mask, mask, 0, 1, 2, 3) & __builtin_shufflevector(mask, mask, 4, 5, 6, 7);
  const Quarter q = __builtin_shufflevector(h, h, 0, 1) & __builtin_shufflevector(h, h, 2, 3);
  return (q[0] & q[1]) != 0;
}

MV_LANES void fetch(const uint32_t* texels, const I& index, U& out) {
  // A run of neighbours in one row (a picture drawn 1:1) is one load.
  I along{};
  for (int i = 0; i < kBlock; i++) along[i] = index[0] + i;
  if (all(index == along)) {
    // The load covers exactly the eight texels asked for, so it reads nothing the lane loop below
    // would not.
    std::memcpy(&out, texels + index[0], sizeof out);
    return;
  }
  for (int i = 0; i < kBlock; i++) out[i] = texels[index[i]];
}

// Two neighbours in a row, from indices whose right-hand neighbour lies in the same row: one
// 8-byte load a lane.
MV_LANES void fetch_pairs(const uint32_t* texels, const I& index, U& left, U& right) {
  using Pairs = uint64_t __attribute__((vector_size(4 * kBlock)));
  Pairs low, high;
  for (int i = 0; i < kBlock / 2; i++) {
    uint64_t pair;
    std::memcpy(&pair, texels + index[i], 8);
    low[i] = pair;
    std::memcpy(&pair, texels + index[i + kBlock / 2], 8);
    high[i] = pair;
  }
  // Seen as 32-bit lanes, the pairs alternate left and right texels; the even lanes are the left
  // ones because the lower address is the lower half on a little-endian machine.
  const U a = __builtin_bit_cast(U, low), b = __builtin_bit_cast(U, high);
  left = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
  right = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
}

// Channel k (r g b a) of every texel as 0..255: one byte shuffle with zeros, then a conversion.
MV_LANES void channel(const U& t, int k, F& out) {
  using Bytes = uint8_t __attribute__((vector_size(4 * kBlock)));
  const Bytes b = __builtin_bit_cast(Bytes, t);
  const Bytes z{};
// Indices from 32 up pick zeros out of z, so byte n of each texel ends up alone in the low byte of
// its lane. Texels lie in memory as blue, green, red, alpha, which is why red is byte 2.
#define MV_CHANNEL(n)                                                                               \
  __builtin_shufflevector(b, z, n, 32, 32, 32, 4 + n, 32, 32, 32, 8 + n, 32, 32, 32, 12 + n, 32, 32, \
                          32, 16 + n, 32, 32, 32, 20 + n, 32, 32, 32, 24 + n, 32, 32, 32, 28 + n, 32, \
                          32, 32)
  Bytes c;
  switch (k) {
    case 0: c = MV_CHANNEL(2); break;
    case 1: c = MV_CHANNEL(1); break;
    case 2: c = MV_CHANNEL(0); break;
    default: c = MV_CHANNEL(3); break;
  }
#undef MV_CHANNEL
  out = __builtin_convertvector(__builtin_bit_cast(I, c), F);
}

// Texels as 0..1 colours, r g b a.
template <bool Linear>
MV_LANES void sample(const SpanLevel& s, const F& u, const F& v, std::array<F, 4>& out) {
  const Surface& l = *s.level;
  const uint32_t* texels = l.pixels.data();
  I x0, y0;
  F ax, ay;
  floor_texel(u, static_cast<float>(l.width), Linear ? 0.5f : 0.0f, x0, ax);
  floor_texel(v, static_cast<float>(l.height), Linear ? 0.5f : 0.0f, y0, ay);
  // The neighbours are taken before address changes x0 and y0, so each is wrapped, clamped or
  // mirrored from its own true position.
  I x1 = x0 + 1, y1 = y0 + 1;
  address(x0, l.width, s.address_u);
  address(y0, l.height, s.address_v);
  // Rows follow each other without padding, so the width is also the row stride.
  const I row0 = y0 * l.width;
  U t00;
  // Texel centres on pixel centres weigh 1 alone, which the full sum gives exactly too.
  if (!Linear || all((ax == 0.0f) & (ay == 0.0f))) {
    fetch(texels, row0 + x0, t00);
    for (int k = 0; k < 4; k++) {
      channel(t00, k, out[static_cast<size_t>(k)]);
      out[static_cast<size_t>(k)] *= kByte;
    }
    return;
  }
  address(x1, l.width, s.address_u);
  address(y1, l.height, s.address_v);
  const I row1 = y1 * l.width;
  U t10, t01, t11;
  // At an edge, clamping makes x1 equal x0 and wrapping sends it to 0. One such lane makes the
  // whole block fetch its four corners separately, because a pair load would run into the next
  // row.
  if (all(x1 == x0 + 1)) {
    fetch_pairs(texels, row0 + x0, t00, t10);
    fetch_pairs(texels, row1 + x0, t01, t11);
  } else {
    fetch(texels, row0 + x0, t00);
    fetch(texels, row0 + x1, t10);
    fetch(texels, row1 + x0, t01);
    fetch(texels, row1 + x1, t11);
  }
  // The first digit is the step in x, the second in y. With ax = 0.25 and ay = 0.5 the weights are
  // 0.375, 0.125, 0.375 and 0.125, which add up to 1.
  const F w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
  for (int k = 0; k < 4; k++) {
    F c00, c10, c01, c11;
    channel(t00, k, c00);
    channel(t10, k, c10);
    channel(t01, k, c01);
    channel(t11, k, c11);
    // The sum is formed in 0..255 and scaled once; scaling each texel first could round
    // differently.
    out[static_cast<size_t>(k)] = (c00 * w00 + c10 * w10 + c01 * w01 + c11 * w11) * kByte;
  }
}

MV_LANES void factor(SpanFactor f, const F& texel, const F& diffuse, float tfactor, F& out) {
  switch (f) {
    case span_texel: out = texel; break;
    case span_diffuse: out = diffuse; break;
    case span_tfactor: out = F{} + tfactor; break;
    default: out = F{} + 1.0f; break;
  }
}

MV_LANES void saturate(F& x) {
  x = x > 0 ? (x < 1 ? x : 1.0f) : 0.0f;  // NaN becomes 0
}

template <bool Linear, bool Tone, bool Blend>
MV_LANES void run(const SpanPlan& p, const SpanLevel& level, const SpanStart& start,
                       uint32_t* row, int n) {
  F step{};
  for (int i = 0; i < kBlock; i++) step[i] = static_cast<float>(i);
  for (int at = 0; at < n; at += kBlock) {
    const int count = n - at < kBlock ? n - at : kBlock;
    // Positions are computed from the start of the run, not added up block by block, so rounding
    // errors do not pile up. Lane 3 of the second block is pixel 11.
    const F fi = step + static_cast<float>(at);
    std::array<F, 4> texel, colour;
    // A short last block still samples eight lanes; address brings the surplus coordinates into
    // the texture as well, and their results are dropped at the store.
    sample<Linear>(level, start.u + start.du * fi, start.v + start.dv * fi, texel);
    if constexpr (Tone) {
      // mad r1.rgb, r0, c1, c2; sub_sat r1.rgb, r1, c2.w; mov r1.a, r0.a; mul r1, r1, c3
      for (size_t k = 0; k < 3; k++) {
        // For example texel 0.5 with c1 = 2, c2 = 0.25, c2.w = 0.5 and c3 = 0.5 gives 1.25, then
        // 0.75, then 0.375. Only the difference is clamped here; the product waits for the clamp
        // at packing.
        F t = texel[k] * p.c1[k] + p.c2[k];
        t = t - p.c2[3];
        saturate(t);
        colour[k] = t * p.c3[k];
      }
      colour[3] = texel[3] * p.c3[3];
    } else {
      // The copy shader comes this way too, on the plan's default factors.
      for (size_t k = 0; k < 4; k++) {
        F x, y;
        factor(k == 3 ? p.x_alpha : p.x_colour, texel[k], start.diffuse[k] + start.d_diffuse[k] * fi,
               p.tfactor[k], x);
        factor(k == 3 ? p.y_alpha : p.y_colour, texel[k], start.diffuse[k] + start.d_diffuse[k] * fi,
               p.tfactor[k], y);
        colour[k] = x * y;
      }
    }
    U pixels{};
    if (count == kBlock) {
      std::memcpy(&pixels, row + at, sizeof pixels);
    } else {
      // A whole vector would reach past the end of the run, so the last few pixels go one at a
      // time, here and at the store.
      for (int i = 0; i < count; i++) pixels[i] = row[at + i];
    }
    if constexpr (Blend) {
      const F sa = colour[3];
      // Alpha is blended by the same formula as the colours: 0.5 over a destination alpha of 1
      // gives 0.25 + 0.5 = 0.75.
      for (size_t k = 0; k < 4; k++) {
        F d;
        channel(pixels, static_cast<int>(k), d);
        d *= kByte;
        colour[k] = colour[k] * sa + d * (1 - sa);
      }
    }
    U packed{};
    for (size_t k = 0; k < 4; k++) {
      // Clamping must come before the conversion: it keeps each channel within 0..255, so the OR
      // cannot spill into a neighbour. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
      saturate(colour[k]);
      const uint32_t shift = k == 3 ? 24 : 16 - 8 * static_cast<uint32_t>(k);
      packed |= __builtin_convertvector(__builtin_convertvector(colour[k] * 255.0f + 0.5f, I), U)
                << shift;
    }
    if (count == kBlock) {
      std::memcpy(row + at, &packed, sizeof packed);
    } else {
      for (int i = 0; i < count; i++) row[at + i] = packed[i];
    }
  }
}

// Each combination built for the processors the span loops are built for (a template cannot be).
#define MV_ROUTINE(name, linear, tone, blend)                                                     \
  MV_SPAN_LOOPS void name(const SpanPlan& p, const SpanLevel& l, const SpanStart& s, uint32_t* row, \
                          int n) {                                                                \
    run<linear, tone, blend>(p, l, s, row, n);                                                    \
  }
MV_ROUTINE(point_stage, false, false, false)
MV_ROUTINE(point_stage_blend, false, false, true)
MV_ROUTINE(point_tone, false, true, false)
MV_ROUTINE(point_tone_blend, false, true, true)
MV_ROUTINE(linear_stage, true, false, false)
MV_ROUTINE(linear_stage_blend, true, false, true)
MV_ROUTINE(linear_tone, true, true, false)
MV_ROUTINE(linear_tone_blend, true, true, true)
#undef MV_ROUTINE

using Routine = void (*)(const SpanPlan&, const SpanLevel&, const SpanStart&, uint32_t*, int);

// Indexed by linear, tone, blend.
constexpr Routine kRoutines[8] = {point_stage,  point_stage_blend,  point_tone,  point_tone_blend,
                                  linear_stage, linear_stage_blend, linear_tone, linear_tone_blend};

}  // namespace

// Use the plan only after a true: a refusal can come when it is already partly filled.
bool plan_span(const Device& d, SpanPlan& plan) {
  const DeviceStates& s = d.states;
  if (!d.span_routines) return false;
  const Texture* t = find_texture(d, s.textures[0]);
  if (!t || t->levels.empty()) return false;
  const RenderStates& rs = s.render;
  plan = SpanPlan{};
  if (rs.alpha_blend_enable) {
    if (rs.src_blend != blend_src_alpha || rs.dest_blend != blend_inv_src_alpha ||
        rs.blend_op != blend_op_add) {
      return false;
    }
    plan.blend = true;
  }
  // Shader handles count from one and 0 means none, so handle 3 is shaders[2].
  if (s.pixel_shader != 0) {
    const PixelShader& shader = *d.shaders[s.pixel_shader - 1];
    if (shader.form == ShaderForm::tone) {
      plan.tone = true;
      plan.c1 = s.constants[1];
      plan.c2 = s.constants[2];
      plan.c3 = s.constants[3];
      return true;
    }
    return shader.form == ShaderForm::copy;  // texel times one
  }
  const StageStates& st = s.stages[0];
  // Only stage 0 is computed here, so stage 1 must be off and stage 0 on.
  if (s.stages[1].colour_op != top_disable || st.colour_op == top_disable) return false;
  const bool reads_texture = st.colour_arg1 == ta_texture || st.colour_arg2 == ta_texture ||
                             (st.alpha_op != top_disable &&
                              (st.alpha_arg1 == ta_texture || st.alpha_arg2 == ta_texture));
  if (!reads_texture) return false;
  if (!factors_of(st.colour_op, st.colour_arg1, st.colour_arg2, plan.x_colour, plan.y_colour)) {
    return false;
  }
  // With its alpha operation off, stage 0 passes on the current alpha, which is the diffuse one.
  if (st.alpha_op == top_disable) {
    plan.x_alpha = span_diffuse, plan.y_alpha = span_one;
  } else if (!factors_of(st.alpha_op, st.alpha_arg1, st.alpha_arg2, plan.x_alpha, plan.y_alpha)) {
    return false;
  }
  plan.tfactor = rgba(rs.texture_factor);
  return true;
}

bool pick_span_level(const Device& d, double du_dx, double dv_dx, double du_dy, double dv_dy,
                     SpanLevel& level) {
  const Texture& t = *find_texture(d, d.states.textures[0]);
  const SamplerStates& s = d.states.samplers[0];
  const float lod = texture_lod(t, s, du_dx, dv_dx, du_dy, dv_dy);
  // A lod of 0 or less is magnification and reads level 0 with the magnifying filter. Above 0 the
  // minifying filter applies, and a texture with several levels and mip filtering on is refused.
  uint32_t filter = s.mag_filter;
  if (lod > 0) {
    if (s.mip_filter != filter_none && t.levels.size() > 1) return false;
    filter = s.min_filter;
  }
  level.level = &t.levels[0];
  level.address_u = s.address_u;
  level.address_v = s.address_v;
  level.linear = filter != filter_point;
  return true;
}

void run_span(const SpanPlan& plan, const SpanLevel& level, const SpanStart& start, uint32_t* row,
              int n) {
  // Linear with blend and no tone is 4 + 1 = 5, linear_stage_blend; the table order must keep to
  // these weights.
  kRoutines[(level.linear ? 4 : 0) + (plan.tone ? 2 : 0) + (plan.blend ? 1 : 0)](plan, level, start,
                                                                                  row, n);
}


}  // namespace mv::render
