// One frame of texture objects on the CPU device: a full-screen background in 256-pixel tiles
// and 8 sprites of 256 x 256, each rotated, scaled by 1.5 and drawn through the tone shader, all
// with linear filtering and alpha blending, then the read-back of the 800 x 600 target. The goal
// is 60 frames a second on one core; the reference in the same run is one memcpy of a frame,
// and the same frame through the general path (no span routines) is measured beside it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/default_shaders.h"
#include "platform/render/device.h"

namespace {

using namespace mv::render;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

TextureId make_texture(Device& d, int w, int h, uint32_t seed) {
  TextureId t = 0;
  create_texture(d, w, h, 1, Format::a8r8g8b8, t);
  Surface s;
  create_offscreen_surface(w, h, Format::a8r8g8b8, s);
  for (size_t i = 0; i < s.pixels.size(); i++) {
    s.pixels[i] = 0xC0000000u | ((static_cast<uint32_t>(i) * seed) & 0x00FFFFFFu);
  }
  update_surface(d, s, t, 0);
  return t;
}

// A tile's strip, turned by `angle` radians about (ox, oy) and scaled about it by `scale`.
void draw_tile(Device& d, float left, float top, float w, float h, float ox, float oy,
               float scale, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float xs[4] = {left, left + w, left, left + w};
  const float ys[4] = {top + h, top + h, top, top};
  const float us[4] = {0, 1, 0, 1};
  const float vs[4] = {1, 1, 0, 0};
  Vertex v[4];
  for (int i = 0; i < 4; i++) {
    const float x = (xs[i] - ox) * scale, y = (ys[i] - oy) * scale;
    v[i].x = ox + x * c - y * s;
    v[i].y = oy + x * s + y * c;
    v[i].diffuse = 0xFFFFFFFF;
    for (size_t k = 0; k < 8; k += 2) v[i].uv[k] = us[i], v[i].uv[k + 1] = vs[i];
  }
  draw_triangle_strip_up(d, 2, v, kVertexStride);
}

// range(0): 1 with the compiled span routines, 0 through the general path.
void BM_TextureObjectFrame(benchmark::State& state) {
  std::unique_ptr<Device> d;
  create_device(cpu_adapter(), VertexProcessing::hardware, {}, d);
  d->span_routines = state.range(0) != 0;
  set_fvf(*d, kFvfXyzrhwDiffuseTex4);
  set_render_state(*d, rs_alpha_blend_enable, 1);
  set_render_state(*d, rs_src_blend, blend_src_alpha);
  set_render_state(*d, rs_dest_blend, blend_inv_src_alpha);
  for (uint32_t st : {ss_mag_filter, ss_min_filter}) set_sampler_state(*d, 0, st, filter_linear);
  set_sampler_state(*d, 0, ss_address_u, address_clamp);
  set_sampler_state(*d, 0, ss_address_v, address_clamp);
  set_texture_stage_state(*d, 0, ts_colour_op, top_modulate);
  set_texture_stage_state(*d, 0, ts_colour_arg2, ta_diffuse);
  set_texture_stage_state(*d, 0, ts_alpha_op, top_modulate);
  set_texture_stage_state(*d, 0, ts_alpha_arg2, ta_diffuse);
  const int columns[4] = {256, 256, 256, 32};
  const int rows[3] = {256, 256, 128};
  std::vector<TextureId> background;
  for (int r : rows) {
    for (int c : columns) background.push_back(make_texture(*d, c, r, 2654435761u));
  }
  const TextureId sprite = make_texture(*d, 256, 256, 40503u);
  ShaderId tone = 0;
  std::string error;
  if (create_pixel_shader(*d, std::string(default_shader_sources()[0]), tone, error) != Result::ok) {
    state.SkipWithError(error.c_str());
    return;
  }
  const float constants[12] = {1.2f, 1.2f, 1.2f, 1, 0.6f, 0.5f, 0.4f, 0.5f, 1, 1, 1, 1};
  set_pixel_shader_constant_f(*d, 1, constants, 3);
  Surface capture;
  create_offscreen_surface(kWidth, kHeight, Format::a8r8g8b8, capture);
  float turn = 0;
  for (auto _ : state) {
    turn += 0.01f;
    clear(*d, 0xFF000000);
    begin_scene(*d);
    set_pixel_shader(*d, 0);
    size_t i = 0;
    float top = -0.5f;
    for (int r : rows) {
      float left = -0.5f;
      for (int c : columns) {
        set_texture(*d, 0, background[i++]);
        draw_tile(*d, left, top, static_cast<float>(c), static_cast<float>(r), 0, 0, 1, 0);
        left += static_cast<float>(c);
      }
      top += static_cast<float>(r);
    }
    set_pixel_shader(*d, tone);
    set_texture(*d, 0, sprite);
    for (int s = 0; s < 8; s++) {
      const float x = 80.0f + 90.0f * static_cast<float>(s), y = 150.0f + 40.0f * static_cast<float>(s % 4);
      draw_tile(*d, x - 128.5f, y - 128.5f, 256, 256, x, y, 1.5f, turn + 0.7f * static_cast<float>(s));
    }
    end_scene(*d);
    get_render_target_data(*d, capture);
    benchmark::DoNotOptimize(capture.pixels.data());
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(state.range(0) ? "background + 8 rotated, scaled, toned sprites; goal 60 frames/s"
                                 : "the same through the general path");
}
BENCHMARK(BM_TextureObjectFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> from(size_t{kWidth} * kHeight * 4, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel("reference: memcpy of one 800 x 600 frame");
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
