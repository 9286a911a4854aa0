// A textured strip with any corners and texture coordinates (NaN, infinities, huge values), any
// texture size, filter and addressing, through the span routines: nothing is read outside the
// texture or written outside the target, and the picture equals the general path's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/render/default_shaders.h"
#include "platform/render/device.h"

namespace {

using namespace mv::render;

// Bytes 0 and 1 give the target size, 2 and 3 the texture size, 4 the state bits, and 5 to 7 the
// shader constants.
constexpr size_t kHeader = 8;
constexpr size_t kCorner = 4 * sizeof(float) + sizeof(uint32_t);  // x, y, u, v, diffuse

// Builds a device from the input and draws one strip on it. Two calls must differ in nothing but
// span_routines, or comparing their pictures would mean nothing.
std::unique_ptr<Device> make(const uint8_t* data, const uint8_t* corners, bool span_routines) {
  PresentParameters p;
  p.back_buffer_width = 1 + data[0] % 48;
  p.back_buffer_height = 1 + data[1] % 48;
  std::unique_ptr<Device> d;
  if (create_device(cpu_adapter(), VertexProcessing::hardware, p, d) != Result::ok) __builtin_trap();
  d->span_routines = span_routines;
  set_fvf(*d, kFvfXyzrhwDiffuseTex4);
  const int w = 1 + data[2] % 9, h = 1 + data[3] % 9;
  TextureId t = 0;
  create_texture(*d, w, h, 1, Format::a8r8g8b8, t);
  Surface s;
  create_offscreen_surface(w, h, Format::a8r8g8b8, s);
  // The factor is odd and the product wraps modulo 2^32, so the texels, at most 81, are distinct
  // and a wrong fetch shows up in the colour.
  for (size_t i = 0; i < s.pixels.size(); i++) s.pixels[i] = static_cast<uint32_t>(i + 1) * 0x9E3779B1u;
  update_surface(*d, s, t, 0);
  set_texture(*d, 0, t);
  const uint8_t states = data[4];
  const uint32_t filter = states & 1 ? filter_linear : filter_point;
  set_sampler_state(*d, 0, ss_mag_filter, filter);
  set_sampler_state(*d, 0, ss_min_filter, filter);
  // The remainder keeps the mode within 1 to 3. It is taken over the remaining high bits, so later
  // flags influence it too: a state byte of 10 gives 1 + 5 % 3 = 3 for u and 1 + 1 % 3 = 2 for v.
  set_sampler_state(*d, 0, ss_address_u, 1 + (states >> 1) % 3);
  set_sampler_state(*d, 0, ss_address_v, 1 + (states >> 3) % 3);
  set_texture_stage_state(*d, 0, ts_colour_op, top_modulate);
  set_texture_stage_state(*d, 0, ts_colour_arg2, ta_diffuse);
  set_texture_stage_state(*d, 0, ts_alpha_op, states & 32 ? top_modulate : top_disable);
  set_texture_stage_state(*d, 0, ts_alpha_arg2, ta_diffuse);
  set_render_state(*d, rs_alpha_blend_enable, states & 64 ? 1 : 0);
  set_render_state(*d, rs_src_blend, blend_src_alpha);
  set_render_state(*d, rs_dest_blend, blend_inv_src_alpha);
  if (states & 128) {
    ShaderId tone = 0;
    std::string error;
    create_pixel_shader(*d, std::string(default_shader_sources()[0]), tone, error);
    set_pixel_shader(*d, tone);
    float constants[12];  // level, colour and opacity from three bytes
    // The three bytes repeat over registers 1 to 3, so register 1 gets bytes 5, 6, 7, 5. Values
    // run up to 255 / 128, about 1.99, and so also go beyond 1.
    for (size_t i = 0; i < 12; i++) constants[i] = static_cast<float>(data[5 + i % 3]) / 128.0f;
    set_pixel_shader_constant_f(*d, 1, constants, 3);
  }
  Vertex v[4];
  for (size_t i = 0; i < 4; i++) {
    float f[4];
    // Copied bytewise because the input has no alignment guarantee for floats; this also lets NaN
    // and infinities through.
    std::memcpy(f, corners + i * kCorner, sizeof f);
    v[i].x = f[0], v[i].y = f[1];
    std::memcpy(&v[i].diffuse, corners + i * kCorner + sizeof f, sizeof v[i].diffuse);
    v[i].uv[0] = f[2], v[i].uv[1] = f[3];
  }
  begin_scene(*d);
  draw_triangle_strip_up(*d, 2, v, kVertexStride);
  end_scene(*d);
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Needs 8 + 4 * 20 = 88 bytes; shorter inputs would be read past their end.
  if (size < kHeader + 4 * kCorner) return 0;
  const auto fast = make(data, data + kHeader, true);
  const auto general = make(data, data + kHeader, false);
  // The pictures must match bit for bit, without a rounding tolerance.
  if (fast->back_buffer.pixels != general->back_buffer.pixels) __builtin_trap();
  return 0;
}
