// A small CPU device for tests, textures made from pixel lists and quads drawn as the engine
// draws them: a four-corner strip (left, bottom), (right, bottom), (left, top), (right, top).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/render/device.h"

namespace mv::render::test {

// Returns a device with its vertex format already set, since a draw without one fails. The checks
// are EXPECT because ASSERT cannot be used in a function that returns a value.
inline std::unique_ptr<Device> small_device(int width = 8, int height = 8) {
  PresentParameters p;
  p.back_buffer_width = width;
  p.back_buffer_height = height;
  std::unique_ptr<Device> d;
  EXPECT_EQ(create_device(cpu_adapter(), VertexProcessing::hardware, p, d), Result::ok);
  EXPECT_EQ(set_fvf(*d, kFvfXyzrhwDiffuseTex4), Result::ok);
  return d;
}

// A one-level texture of ARGB texels, row by row.
inline TextureId texture_of(Device& d, int width, int height, std::initializer_list<uint32_t> texels,
                            int levels = 1) {
  // Only level 0 is filled, whatever the level count. The list must hold width * height texels,
  // because assigning it also sets the length of the surface's pixel vector.
  TextureId t = 0;
  EXPECT_EQ(create_texture(d, width, height, levels, Format::a8r8g8b8, t), Result::ok);
  Surface s;
  EXPECT_EQ(create_offscreen_surface(width, height, Format::a8r8g8b8, s), Result::ok);
  s.pixels.assign(texels);
  EXPECT_EQ(update_surface(d, s, t, 0), Result::ok);
  return t;
}

// Takes the size from the texture's own level, so the caller passes only its number. The id must
// name an existing texture and the level must be one it has, as both are used unchecked.
inline void fill_level(Device& d, TextureId t, int level, uint32_t argb) {
  const Texture* tex = find_texture(d, t);
  Surface s;
  const Surface& l = tex->levels[static_cast<size_t>(level)];
  EXPECT_EQ(create_offscreen_surface(l.width, l.height, Format::a8r8g8b8, s), Result::ok);
  s.pixels.assign(s.pixels.size(), argb);
  EXPECT_EQ(update_surface(d, s, t, level), Result::ok);
}

inline Vertex corner(float x, float y, float u, float v, uint32_t diffuse) {
  Vertex c;
  c.x = x;
  c.y = y;
  c.diffuse = diffuse;
  // The same pair goes into the four coordinate sets, so a texture on a later stage is sampled at
  // the same place as on stage 0.
  for (size_t k = 0; k < 8; k += 2) c.uv[k] = u, c.uv[k + 1] = v;
  return c;
}

// Hands back the result instead of checking it, so tests can also use it for draws that should
// fail. The caller opens the scene and subtracts the half pixel.
inline Result draw_quad(Device& d, float left, float top, float right, float bottom,
                        uint32_t diffuse = 0xFFFFFFFF) {
  const Vertex v[4] = {corner(left, bottom, 0, 1, diffuse), corner(right, bottom, 1, 1, diffuse),
                       corner(left, top, 0, 0, diffuse), corner(right, top, 1, 0, diffuse)};
  return draw_triangle_strip_up(d, 2, v, kVertexStride);
}

// One quad in a scene of its own.
inline void draw_scene_quad(Device& d, float left, float top, float right, float bottom) {
  // A failing ASSERT leaves only this helper, and the calling test goes on to its pixel checks.
  ASSERT_EQ(begin_scene(d), Result::ok);
  ASSERT_EQ(draw_quad(d, left, top, right, bottom), Result::ok);
  ASSERT_EQ(end_scene(d), Result::ok);
}

// Pixels lie row by row. Nothing checks the range: an x equal to the width would give the first
// pixel of the next row.
inline uint32_t pixel(const Device& d, int x, int y) {
  return d.back_buffer.pixels[static_cast<size_t>(y * d.back_buffer.width + x)];
}

// Stage 0 passes the texture through; no blending.
inline void plain_texture_states(Device& d) {
  EXPECT_EQ(set_texture_stage_state(d, 0, ts_colour_op, top_select_arg1), Result::ok);
  EXPECT_EQ(set_texture_stage_state(d, 0, ts_colour_arg1, ta_texture), Result::ok);
  EXPECT_EQ(set_texture_stage_state(d, 0, ts_alpha_op, top_select_arg1), Result::ok);
  EXPECT_EQ(set_texture_stage_state(d, 0, ts_alpha_arg1, ta_texture), Result::ok);
  // Clamping keeps the linear filter from mixing in the opposite edge: in a two-texel row,
  // position -0.25 must give the first texel, not a blend with the last.
  EXPECT_EQ(set_sampler_state(d, 0, ss_address_u, address_clamp), Result::ok);
  EXPECT_EQ(set_sampler_state(d, 0, ss_address_v, address_clamp), Result::ok);
}

}  // namespace mv::render::test
