/*
 * Holds the fast span routines to the general drawing path. The main test draws one quad twice for
 * each set of states, on a new device each time, with the routines on and then off, and wants
 * identical pixels. It also asks the planner whether a routine was really chosen, since otherwise
 * the general path could be compared with itself. The other tests check the two choices behind
 * that plan: recognising an engine shader by its instructions, and picking the single texture
 * level a triangle reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/default_shaders.h"
#include "platform/render/render_fixture.h"
#include "platform/render/span_routines.h"

namespace mv::render {
namespace {

// The states of one draw.
struct DrawStates {
  const char* name;
  // The defaults describe the plain bilinear, modulated, blended draw; a case names only what it
  // changes.
  uint32_t filter = filter_linear;
  uint32_t address = address_clamp;
  uint32_t colour_op = top_modulate, colour_arg1 = ta_texture, colour_arg2 = ta_diffuse;
  uint32_t alpha_op = top_modulate, alpha_arg1 = ta_texture, alpha_arg2 = ta_diffuse;
  // Negative leaves the texture stages in charge; 0 and up is an index into
  // default_shader_sources().
  int shader_slot = -1;  // an engine shader instead of the stages
  bool blend = true;
  bool compiled = true;  // the states take a span routine
};

constexpr int kSide = 40;

// A texture of 7 x 5 texels (not a power of two, so wrap and mirror take their slow forms too)
// with every channel varying.
TextureId patterned_texture(Device& d) {
  TextureId t = 0;
  EXPECT_EQ(create_texture(d, 7, 5, 1, Format::a8r8g8b8, t), Result::ok);
  Surface s;
  create_offscreen_surface(7, 5, Format::a8r8g8b8, s);
  // The multiplier is odd, so no two texels get the same value modulo 2^32, and a fetch of the
  // wrong texel shows.
  for (size_t i = 0; i < s.pixels.size(); i++) s.pixels[i] = static_cast<uint32_t>(i) * 0x9E3779B1u;
  update_surface(d, s, t, 0);
  return t;
}

// Returns void because the ASSERT inside needs it; a failed ASSERT leaves only this function, and
// draw() carries on.
void apply(Device& d, const DrawStates& c) {
  set_sampler_state(d, 0, ss_mag_filter, c.filter);
  set_sampler_state(d, 0, ss_min_filter, c.filter);
  set_sampler_state(d, 0, ss_address_u, c.address);
  set_sampler_state(d, 0, ss_address_v, c.address);
  set_texture_stage_state(d, 0, ts_colour_op, c.colour_op);
  set_texture_stage_state(d, 0, ts_colour_arg1, c.colour_arg1);
  set_texture_stage_state(d, 0, ts_colour_arg2, c.colour_arg2);
  set_texture_stage_state(d, 0, ts_alpha_op, c.alpha_op);
  set_texture_stage_state(d, 0, ts_alpha_arg1, c.alpha_arg1);
  set_texture_stage_state(d, 0, ts_alpha_arg2, c.alpha_arg2);
  // Its four bytes all differ, so mixed-up channels change the picture.
  set_render_state(d, rs_texture_factor, 0x9040C0E0);
  set_render_state(d, rs_alpha_blend_enable, c.blend ? 1 : 0);
  set_render_state(d, rs_src_blend, blend_src_alpha);
  set_render_state(d, rs_dest_blend, blend_inv_src_alpha);
  if (c.shader_slot >= 0) {
    ShaderId s = 0;
    std::string error;
    ASSERT_EQ(create_pixel_shader(d, std::string(default_shader_sources()[static_cast<size_t>(c.shader_slot)]), s, error),
              Result::ok);
    set_pixel_shader(d, s);
    // Tone: level above neutral, a warm colour, some opacity; the overlay's level.
    const float constants[12] = {1.3f, 1.3f, 1.3f, 1, 0.7f, 0.45f, 0.2f, 0.5f, 1, 1, 1, 0.8f};
    // Twelve floats make three registers, c1 to c3; c0 is not set here.
    set_pixel_shader_constant_f(d, 1, constants, 3);
    set_texture(d, 2, patterned_texture(d));
  }
}

// A quad turned, scaled, with a different diffuse colour at each corner, reaching over the
// target's left and bottom edges, drawn over a background of varied pixels.
Surface draw(const DrawStates& c, bool span_routines) {
  auto d = test::small_device(kSide, kSide);
  d->span_routines = span_routines;
  for (size_t i = 0; i < d->back_buffer.pixels.size(); i++) {
    // Varied pixels make the blend depend on what lies beneath. The drawing test repeats this
    // formula to tell drawn pixels from untouched ones, so the two must stay the same.
    d->back_buffer.pixels[i] = static_cast<uint32_t>(i) * 0x2545F491u;
  }
  set_texture(*d, 0, patterned_texture(*d));
  apply(*d, c);
  // Turned and scaled, the corners come to about (-9.7, 36.4), (25.8, 60.7), (12.2, 4.5) and
  // (47.7, 28.8) on a target 40 pixels wide and high, so spans start and end at slanted edges and
  // some are clipped.
  const float angle = 0.6f, scale = 4.3f, ox = 12.0f, oy = 20.0f;
  const float xs[4] = {-2, 8, -2, 8}, ys[4] = {6, 6, -3, -3};
  // The coordinates run past 0 and 1 on both axes, so clamp, wrap and mirror each give a different
  // picture.
  const float us[4] = {-0.2f, 1.3f, -0.2f, 1.3f}, vs[4] = {1.2f, 1.2f, -0.1f, -0.1f};
  const uint32_t diffuse[4] = {0xFFFFFFFF, 0x80FF8040, 0xC0204080, 0x40A0A0A0};
  Vertex v[4];
  for (size_t i = 0; i < 4; i++) {
    const float x = xs[i] * scale, y = ys[i] * scale;
    v[i] = test::corner(ox + x * std::cos(angle) - y * std::sin(angle),
                        oy + x * std::sin(angle) + y * std::cos(angle), us[i], vs[i], diffuse[i]);
  }
  EXPECT_EQ(begin_scene(*d), Result::ok);
  EXPECT_EQ(draw_triangle_strip_up(*d, 2, v, kVertexStride), Result::ok);
  EXPECT_EQ(end_scene(*d), Result::ok);
  SpanPlan plan;
  // The draw's states are still set, so this is the decision they lead to. With the routines
  // switched off the plan must be refused whatever the case says.
  EXPECT_EQ(plan_span(*d, plan), c.compiled && span_routines) << c.name;
  // Returned as a copy, since the device ends with this function.
  return d->back_buffer;
}

TEST(SpanRoutines, DrawBitForBitWhatTheGeneralPathDraws) {
  const DrawStates cases[] = {
      {.name = "bilinear modulate, blended"},
      {.name = "point modulate, blended", .filter = filter_point},
      {.name = "anisotropic as bilinear", .filter = filter_anisotropic},
      {.name = "wrap", .address = address_wrap},
      {.name = "mirror, point", .filter = filter_point, .address = address_mirror},
      {.name = "no blend", .blend = false},
      {.name = "select texture, alpha from diffuse", .colour_op = top_select_arg1,
       .alpha_op = top_disable},
      {.name = "diffuse times factor, texture alpha", .colour_arg1 = ta_tfactor,
       .alpha_op = top_select_arg2, .alpha_arg2 = ta_texture},
      {.name = "current as diffuse, select arg2", .colour_op = top_select_arg2,
       .colour_arg2 = ta_current, .alpha_arg2 = ta_current},
      {.name = "tone shader", .shader_slot = 0},
      {.name = "tone shader, point, no blend", .filter = filter_point, .shader_slot = 0, .blend = false},
      {.name = "copy shader", .shader_slot = 8},
      {.name = "overlay shader: general", .shader_slot = 10, .compiled = false},
      {.name = "blend current alpha: general", .colour_op = top_blend_current_alpha, .compiled = false},
  };
  for (const DrawStates& c : cases) {
    const Surface fast = draw(c, true);
    const Surface general = draw(c, false);
    int drawn = 0, differ = 0;
    for (size_t i = 0; i < fast.pixels.size(); i++) {
      // Compares with the background draw() painted; a drawn pixel that happens to equal it is not
      // counted.
      drawn += fast.pixels[i] != static_cast<uint32_t>(i) * 0x2545F491u;
      differ += fast.pixels[i] != general.pixels[i];
    }
    // Guards against two equal but empty pictures: more than 1600 / 3 = 533 pixels must have
    // changed.
    EXPECT_GT(drawn, kSide * kSide / 3) << c.name;
    EXPECT_EQ(differ, 0) << c.name;
  }
}

TEST(SpanRoutines, EngineShadersAreKnownByTheirCodeNotTheirText) {
  struct Case {
    std::string source;
    ShaderForm form;
  };
  const std::string tone(default_shader_sources()[0]);
  // The cuts at 7 and 17 presume that the tone source opens with "ps_2_0" and "dcl t0.xy" on lines
  // of their own, 7 and 10 characters with their line ends. Changing that opening means changing
  // the cuts. The second case alters only comments and spacing, so its form must stay tone.
  const Case cases[] = {
      {tone, ShaderForm::tone},
      {"// toned\n" + tone.substr(0, 7) + "  dcl t0.xy ; texture\n" + tone.substr(17), ShaderForm::tone},
      {std::string(default_shader_sources()[8]), ShaderForm::copy},
      {std::string(default_shader_sources()[1]), ShaderForm::general},
      // One constant moved: the same instructions otherwise, another picture.
      {tone.substr(0, tone.find("c3")) + "c4" + tone.substr(tone.find("c3") + 2), ShaderForm::general},
  };
  for (const Case& c : cases) {
    auto d = test::small_device();
    ShaderId s = 0;
    std::string error;
    ASSERT_EQ(create_pixel_shader(*d, c.source, s, error), Result::ok) << c.source << error;
    // Shader ids count from 1, so id s is at index s - 1; the ASSERT above keeps a failed creation
    // from getting here.
    EXPECT_EQ(d->shaders[s - 1]->form, c.form) << c.source;
  }
}

TEST(SpanRoutines, TrianglesBlendingTwoLevelsTakeTheGeneralPath) {
  auto d = test::small_device();
  test::plain_texture_states(*d);
  TextureId t = 0;
  // Two levels, 4 x 4 and 2 x 2. No texels are uploaded, because only the choice of level is
  // checked.
  ASSERT_EQ(create_texture(*d, 4, 4, 2, Format::a8r8g8b8, t), Result::ok);
  set_texture(*d, 0, t);
  set_sampler_state(*d, 0, ss_min_filter, filter_linear);
  set_sampler_state(*d, 0, ss_mip_filter, filter_linear);
  SpanLevel level;
  // 4 texels over 4 pixels: level 0 alone; over 2 pixels: a mip level is read.
  EXPECT_TRUE(pick_span_level(*d, 0.25, 0, 0, 0.25, level));
  EXPECT_EQ(level.level, &find_texture(*d, t)->levels[0]);
  // 0.5 of the texture's width per pixel is 4 * 0.5 = 2 texels, one level down, so with linear mip
  // filtering the pick must fail and leave the triangle to the general path.
  EXPECT_FALSE(pick_span_level(*d, 0.5, 0, 0, 0.5, level));
  set_sampler_state(*d, 0, ss_mip_filter, filter_none);
  // The same step without mip filtering reads level 0 alone, so a routine can take it again.
  EXPECT_TRUE(pick_span_level(*d, 0.5, 0, 0, 0.5, level));
  EXPECT_TRUE(level.linear);
}

}  // namespace
}  // namespace mv::render
