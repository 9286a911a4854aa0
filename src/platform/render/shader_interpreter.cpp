// Runs an assembled shader one instruction at a time over the whole span: each instruction is a
// few loops of kSpan floats. Results go to a scratch register first, so a destination that is
// also a source (`mov r0, r0.yxzw`) reads its old values.
#include <cmath>

#include "platform/render/pixel_shader.h"
#include "platform/render/span_target.h"

namespace mv::render {
namespace {

using Lane = std::array<float, kSpan>;

const SpanRegister& source_register(const Source& s, const ShaderRegisters& r) {
  switch (s.file) {
    case RegisterFile::temp: return r.temp[s.index];
    case RegisterFile::texcoord: return r.texcoord[s.index];
    case RegisterFile::colour: return r.colour[s.index];
    case RegisterFile::constant: return r.constant[s.index];
    default: return r.scratch;  // the assembler lets no other file be read
  }
}

// The four component lanes of a source after swizzle and negation.
void resolve(const Source& s, ShaderRegisters& r, SpanRegister& negated,
             std::array<const float*, 4>& lanes) {
  const SpanRegister& reg = source_register(s, r);
  for (int k = 0; k < 4; k++) {
    const Lane& from = reg.c[s.swizzle[static_cast<size_t>(k)]];
    if (!s.negate) {
      lanes[static_cast<size_t>(k)] = from.data();
      continue;
    }
    Lane& to = negated.c[static_cast<size_t>(k)];
    for (int i = 0; i < kSpan; i++) to[static_cast<size_t>(i)] = -from[static_cast<size_t>(i)];
    lanes[static_cast<size_t>(k)] = to.data();
  }
}

template <class F>
void each(float* __restrict d, const float* __restrict a, F f) {
  for (int i = 0; i < kSpan; i++) d[i] = f(a[i]);
}
template <class F>
void each(float* __restrict d, const float* __restrict a, const float* __restrict b, F f) {
  for (int i = 0; i < kSpan; i++) d[i] = f(a[i], b[i]);
}
template <class F>
void each(float* __restrict d, const float* __restrict a, const float* __restrict b,
          const float* __restrict c, F f) {
  for (int i = 0; i < kSpan; i++) d[i] = f(a[i], b[i], c[i]);
}

void dot(float* __restrict d, const std::array<std::array<const float*, 4>, 3>& s, int n) {
  for (int i = 0; i < kSpan; i++) {
    float sum = 0;
    for (int k = 0; k < n; k++) sum += s[0][static_cast<size_t>(k)][i] * s[1][static_cast<size_t>(k)][i];
    d[i] = sum;
  }
}

MV_SPAN_LOOPS void compute(const Instruction& in, const std::array<std::array<const float*, 4>, 3>& s,
             const ShaderSampling& sampling, SpanRegister& out) {
  if (in.op == Opcode::texld) {
    sampling.sample(sampling.context, in.sources[1].index,
                    in.sources[0].file == RegisterFile::texcoord ? in.sources[0].index : -1,
                    s[0][0], s[0][1], out);
    return;
  }
  if (in.op == Opcode::dp3 || in.op == Opcode::dp4) {
    dot(out.c[0].data(), s, in.op == Opcode::dp3 ? 3 : 4);
    out.c[1] = out.c[0];
    out.c[2] = out.c[0];
    out.c[3] = out.c[0];
    return;
  }
  for (size_t k = 0; k < 4; k++) {
    if (!(in.destination.mask & (1u << k))) continue;
    float* d = out.c[k].data();
    const float* a = s[0][k];
    const float* b = s[1][k];
    const float* c = s[2][k];
    switch (in.op) {
      case Opcode::mov: each(d, a, [](float x) { return x; }); break;
      case Opcode::add: each(d, a, b, [](float x, float y) { return x + y; }); break;
      case Opcode::sub: each(d, a, b, [](float x, float y) { return x - y; }); break;
      case Opcode::mul: each(d, a, b, [](float x, float y) { return x * y; }); break;
      case Opcode::mad: each(d, a, b, c, [](float x, float y, float z) { return x * y + z; }); break;
      case Opcode::lrp:
        each(d, a, b, c, [](float x, float y, float z) { return x * (y - z) + z; });
        break;
      case Opcode::cmp:
        each(d, a, b, c, [](float x, float y, float z) { return x >= 0 ? y : z; });
        break;
      case Opcode::min: each(d, a, b, [](float x, float y) { return x < y ? x : y; }); break;
      case Opcode::max: each(d, a, b, [](float x, float y) { return x > y ? x : y; }); break;
      case Opcode::abs: each(d, a, [](float x) { return std::fabs(x); }); break;
      case Opcode::frc: each(d, a, [](float x) { return x - std::floor(x); }); break;
      // Scalar: the assembler made the swizzle a replicate, so every lane holds the component.
      case Opcode::rcp: each(d, a, [](float x) { return 1.0f / x; }); break;
      case Opcode::rsq: each(d, a, [](float x) { return 1.0f / std::sqrt(std::fabs(x)); }); break;
      default: break;
    }
  }
}

}  // namespace

void broadcast_constants(const PixelShader& shader,
                         const std::array<std::array<float, 4>, kShaderConstants>& device_constants,
                         ShaderRegisters& registers) {
  for (size_t n = 0; n < static_cast<size_t>(kShaderConstants); n++) {
    if (!(shader.constants_read & (1u << n))) continue;
    const std::array<float, 4>& v =
        (shader.defined_constants & (1u << n)) ? shader.defined[n] : device_constants[n];
    for (size_t k = 0; k < 4; k++) registers.constant[n].c[k].fill(v[k]);
  }
}

namespace {

// A closing `mov oC0, rN` with no modifier needs no copy.
bool plain_final_move(const Instruction& in) {
  const Source& s = in.sources[0];
  return in.op == Opcode::mov && in.destination.file == RegisterFile::output &&
         !in.destination.saturate && s.file == RegisterFile::temp && !s.negate &&
         s.swizzle == std::array<uint8_t, 4>{0, 1, 2, 3};
}

}  // namespace

MV_SPAN_LOOPS const SpanRegister* run_pixel_shader(const PixelShader& shader,
                                                   const ShaderSampling& sampling,
                                                   ShaderRegisters& r) {
  std::array<std::array<const float*, 4>, 3> lanes{};
  for (size_t at = 0; at < shader.code.size(); at++) {
    const Instruction& in = shader.code[at];
    if (at + 1 == shader.code.size() && plain_final_move(in)) return &r.temp[in.sources[0].index];
    for (size_t k = 0; k < in.source_count; k++) {
      if (in.sources[k].file == RegisterFile::sampler) continue;
      resolve(in.sources[k], r, r.operand[k], lanes[k]);
    }
    SpanRegister& d = in.destination.file == RegisterFile::output
                          ? r.output
                          : r.temp[in.destination.index];
    // Straight into the destination, unless a source reads it in a way that a component written
    // first would change: texld and the dot products read across components, and a component-
    // wise instruction only where a swizzle moves the destination's components.
    const bool across = in.op == Opcode::texld || in.op == Opcode::dp3 || in.op == Opcode::dp4;
    bool in_place = !across || in.destination.mask == 0xF;
    for (size_t k = 0; k < in.source_count && in_place; k++) {
      const Source& s = in.sources[k];
      if (s.file != RegisterFile::temp || &r.temp[s.index] != &d || s.negate) continue;
      if (across) in_place = false;
      for (size_t c = 0; c < 4; c++) {
        if ((in.destination.mask & (1u << c)) && s.swizzle[c] != c) in_place = false;
      }
    }
    if (in_place) {
      compute(in, lanes, sampling, d);
      if (in.destination.saturate) {
        for (size_t k = 0; k < 4; k++) {
          if (!(in.destination.mask & (1u << k))) continue;
          float* v = d.c[k].data();
          for (int i = 0; i < kSpan; i++) v[i] = v[i] > 0 ? (v[i] < 1 ? v[i] : 1.0f) : 0.0f;
        }
      }
      continue;
    }
    compute(in, lanes, sampling, r.scratch);
    for (size_t k = 0; k < 4; k++) {
      if (!(in.destination.mask & (1u << k))) continue;
      float* to = d.c[k].data();
      const float* from = r.scratch.c[k].data();
      if (in.destination.saturate) {
        // NaN fails both tests and becomes 0, as saturation defines it.
        for (int i = 0; i < kSpan; i++) to[i] = from[i] > 0 ? (from[i] < 1 ? from[i] : 1.0f) : 0.0f;
      } else {
        for (int i = 0; i < kSpan; i++) to[i] = from[i];
      }
    }
  }
  return &r.output;
}

}  // namespace mv::render
