// Compiled span routines for the states texture objects draw with nearly always: one texture on
// sampler 0 read point or linear from one level, then stage 0 alone (a select or a modulate of
// the texel, the diffuse colour and the texture factor) or the tone or copy shader, then no blend
// or the source-alpha blend. A pixel is carried through in one pass as four floats, with the same
// float operations in the same order as the general path, so the picture is the same bit for
// bit; what goes is the interpreter, the passes through memory between steps and the dispatch.
// Pixels go eight at a time, each value one vector of eight lanes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/render/device.h"

namespace mv::render {

// Red, green, blue, alpha.
using Lanes = std::array<float, 4>;

// Stage 0 as colour = x * y, each factor picked for the colour lanes and for the alpha lane from
// these; a select multiplies by one.
enum SpanFactor : uint8_t { span_texel, span_diffuse, span_tfactor, span_one };

struct SpanPlan {
  bool tone = false;   // the tone shader; otherwise stage 0
  bool blend = false;  // source alpha, inverse source alpha, add
  SpanFactor x_colour = span_texel, x_alpha = span_texel, y_colour = span_one, y_alpha = span_one;
  Lanes tfactor{};
  Lanes c1{}, c2{}, c3{};  // the tone shader's constants
};

// The states of the draw as a plan; false when they need the general path.
bool plan_span(const Device& device, SpanPlan& plan);

// The one level a triangle reads and how.
struct SpanLevel {
  const Surface* level = nullptr;
  uint32_t address_u = address_clamp;
  uint32_t address_v = address_clamp;
  bool linear = false;
};

// The level a triangle with these coordinate derivatives reads; false when it blends two levels.
bool pick_span_level(const Device& device, double du_dx, double dv_dx, double du_dy, double dv_dy,
                     SpanLevel& level);

// The interpolated inputs at the first pixel of a run and their steps to the right.
struct SpanStart {
  float u = 0, du = 0, v = 0, dv = 0;
  Lanes diffuse{}, d_diffuse{};
};

// Colours and blends the n pixels of row from the start values.
void run_span(const SpanPlan& plan, const SpanLevel& level, const SpanStart& start, uint32_t* row,
              int n);

}  // namespace mv::render
