// Texture sampling over a span: point or linear filtering (anisotropic is taken as linear),
// wrap, mirror or clamp addressing, and a linear or point blend between mip levels.
#pragma once

#include "platform/render/device.h"
#include "platform/render/pixel_shader.h"

namespace mv::render {

// The level of detail from the screen-space derivatives of (u, v), the texture's size and the
// sampler's bias.
float texture_lod(const Texture& texture, const SamplerStates& states, double du_dx, double dv_dx,
                  double du_dy, double dv_dy);

// Colours 0..1 into out (r, g, b, a) for every pixel of the span. No texture gives (0, 0, 0, 1).
void sample_span(const Texture* texture, const SamplerStates& states, float lod, const float* u,
                 const float* v, SpanRegister& out);

}  // namespace mv::render
