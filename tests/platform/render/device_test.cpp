/*
 * Draws small quads into an 8 x 8 CPU device and compares the resulting back buffer pixels with
 * values worked out by hand. A drawing test usually sets stage, sampler and render states, binds
 * textures, draws inside a scene and reads the pixels back. The loops build a fresh device for
 * each case, so states and leftover pixels from one case cannot reach the next. The later tests
 * check result codes instead: device loss and reset, texture limits and memory, 16-bit reduction,
 * calls made in the wrong state, and device creation.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/render/default_shaders.h"
#include "platform/render/render_fixture.h"

namespace mv::render {
namespace {

using test::draw_quad;
using test::pixel;
using test::plain_texture_states;
using test::small_device;
using test::texture_of;

TEST(RenderDevice, OneToOneQuadCopiesTheTextureWithEitherFilter) {
  for (uint32_t filter : {filter_point, filter_linear}) {
    // The device is rebuilt per filter because the checks below on uncovered pixels expect a back
    // buffer that still holds 0.
    auto d = small_device();
    plain_texture_states(*d);
    ASSERT_EQ(set_sampler_state(*d, 0, ss_mag_filter, filter), Result::ok);
    ASSERT_EQ(set_sampler_state(*d, 0, ss_min_filter, filter), Result::ok);
    // Four different texels show a swapped row or column, and their differing alphas, one of them
    // 0, show that alpha is copied and does not drop the pixel.
    const TextureId t = texture_of(*d, 2, 2, {0xFF102030, 0x80405060, 0x00708090, 0xFFA0B0C0});
    ASSERT_EQ(set_texture(*d, 0, t), Result::ok);
    // The engine's half-pixel offset puts texel centres on pixel centres.
    test::draw_scene_quad(*d, 3 - 0.5f, 1 - 0.5f, 5 - 0.5f, 3 - 0.5f);
    // The quad spans x from 2.5 to 4.5, so pixel 3 has u = (3 - 2.5) / 2 = 0.25, which is 0.5
    // texels: the exact centre of texel 0. The linear filter then gives its neighbour no weight,
    // and both filters must agree to the bit.
    EXPECT_EQ(pixel(*d, 3, 1), 0xFF102030u) << filter;
    EXPECT_EQ(pixel(*d, 4, 1), 0x80405060u) << filter;
    EXPECT_EQ(pixel(*d, 3, 2), 0x00708090u) << filter;
    EXPECT_EQ(pixel(*d, 4, 2), 0xFFA0B0C0u) << filter;
    // The pixels just left of, right of and below the quad must stay untouched, which catches a
    // fill rule that is off by one.
    EXPECT_EQ(pixel(*d, 2, 1), 0u);
    EXPECT_EQ(pixel(*d, 5, 2), 0u);
    EXPECT_EQ(pixel(*d, 3, 3), 0u);
  }
}

TEST(RenderDevice, MagnifiedTwiceByPointAndBilinear) {
  // Two texels, black and white, over four pixels: centre x samples u = (x + 0.5) / 4.
  struct Case {
    uint32_t filter;
    uint32_t grey[4];
  };
  const Case cases[] = {{filter_point, {0, 0, 255, 255}},
                        // texel position x / 2 - 0.25, clamped: 0, 0.25, 0.75, 1 of the way to white
                        {filter_linear, {0, 64, 191, 255}}};
  for (const Case& c : cases) {
    auto d = small_device();
    plain_texture_states(*d);
    // Two texels over four pixels is magnification, so the magnifying filter has to be the one
    // that decides; the minifying filter keeps its default.
    set_sampler_state(*d, 0, ss_mag_filter, c.filter);
    set_texture(*d, 0, texture_of(*d, 2, 1, {0xFF000000, 0xFFFFFFFF}));
    test::draw_scene_quad(*d, -0.5f, -0.5f, 3.5f, 0.5f);
    for (int x = 0; x < 4; x++) {
      const uint32_t g = c.grey[x];
      // The grey is repeated in the three colour bytes under a full alpha. For x = 1 the linear
      // weight 0.25 gives 255 * 0.25 = 63.75, rounded to 64; for x = 2, 191.25 rounds to 191.
      EXPECT_EQ(pixel(*d, x, 0), 0xFF000000u | g << 16 | g << 8 | g) << c.filter << " x=" << x;
    }
  }
}

TEST(RenderDevice, QuarterTurnMapsTextureColumnsToRows) {
  // A 2 x 1 texture turned a quarter clockwise: u runs down the screen, v runs right to left.
  auto d = small_device();
  plain_texture_states(*d);
  set_texture(*d, 0, texture_of(*d, 2, 1, {0xFF0000FF, 0xFF00FF00}));
  // The corners go left top, left bottom, right top, right bottom, with u following y. Pixel (0,
  // 0) gets u = 0.25 and reads the first texel, and pixel (0, 1) gets u = 0.75 and reads the
  // second.
  const Vertex v[4] = {test::corner(-0.5f, -0.5f, 0, 1, ~0u), test::corner(-0.5f, 1.5f, 1, 1, ~0u),
                       test::corner(0.5f, -0.5f, 0, 0, ~0u), test::corner(0.5f, 1.5f, 1, 0, ~0u)};
  begin_scene(*d);
  ASSERT_EQ(draw_triangle_strip_up(*d, 2, v, kVertexStride), Result::ok);
  end_scene(*d);
  EXPECT_EQ(pixel(*d, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(pixel(*d, 0, 1), 0xFF00FF00u);
  EXPECT_EQ(pixel(*d, 1, 0), 0u);
}

TEST(RenderDevice, EachBlendOfTheTextureObjectModes) {
  // Source (200, 100, 50, alpha 128) over destination (40, 80, 120, 255); 0..1 values, results
  // rounded to bytes.
  struct Case {
    // Only labels the failure message; the three blend states below are what drive the case.
    int mode;
    uint32_t src, dest, op;
    // Worked for mode 5 in red: 200 * (255 - 40) / 255 + 40 = 208.6, so 209 or 0xD1. Its alpha is
    // 128 * 0 + 255, so 0xFF. Mode 2 subtracts the source term from the destination term: 40 * 55
    // / 255 - 0 = 8.6, so 0x09.
    uint32_t want;
  };
  const Case cases[] = {
      // 200 * 128/255 + 40 * 127/255 ...; alpha 128/255 * 128/255 + 127/255
      {0, blend_src_alpha, blend_inv_src_alpha, blend_op_add, 0xBF785A55},
      {1, blend_src_alpha, blend_one, blend_op_add, 0xFF8C8291},
      {2, blend_zero, blend_inv_src_colour, blend_op_rev_subtract, 0x7F093160},
      {3, blend_zero, blend_src_colour, blend_op_add, 0x801F1F18},
      {5, blend_inv_dest_colour, blend_one, blend_op_add, 0xFFD19592},
      {6, blend_one, blend_one, blend_op_max, 0xFFC86478},
      {7, blend_one, blend_one, blend_op_min, 0x80285032},
      {9, blend_inv_dest_colour, blend_inv_src_colour, blend_op_add, 0x7FB1757B},
  };
  for (const Case& c : cases) {
    auto d = small_device();
    plain_texture_states(*d);
    set_texture(*d, 0, texture_of(*d, 1, 1, {0x80C86432}));
    ASSERT_EQ(set_render_state(*d, rs_alpha_blend_enable, 1), Result::ok);
    ASSERT_EQ(set_render_state(*d, rs_src_blend, c.src), Result::ok);
    ASSERT_EQ(set_render_state(*d, rs_dest_blend, c.dest), Result::ok);
    ASSERT_EQ(set_render_state(*d, rs_blend_op, c.op), Result::ok);
    // Puts down the destination colour (40, 80, 120, 255) that the factors read, so it has to come
    // before the draw.
    clear(*d, 0xFF285078);
    test::draw_scene_quad(*d, -0.5f, -0.5f, 0.5f, 0.5f);
    EXPECT_EQ(pixel(*d, 0, 0), c.want) << "mode " << c.mode << std::hex << " got " << pixel(*d, 0, 0);
    // The neighbour keeps the cleared colour, so blending touched the covered pixel alone.
    EXPECT_EQ(pixel(*d, 1, 0), 0xFF285078u);
  }
}

// Three one-pixel quads are drawn side by side in one scene, with states changed between the
// draws. Each draw must use the states in force when it was issued, and states that are not set
// again carry over to the next quad.
TEST(RenderDevice, TextureStagesModulateAndBlendCurrentAlpha) {
  auto d = small_device();
  const TextureId t = texture_of(*d, 1, 1, {0x80C86432});
  const TextureId white = texture_of(*d, 1, 1, {0xFFFFFFFF});
  // Alpha modulated by the texture factor: 128/255 * 128/255 -> 64.
  set_texture(*d, 0, t);
  set_texture_stage_state(*d, 0, ts_colour_op, top_select_arg1);
  set_texture_stage_state(*d, 0, ts_colour_arg1, ta_texture);
  set_texture_stage_state(*d, 0, ts_alpha_op, top_modulate);
  set_texture_stage_state(*d, 0, ts_alpha_arg1, ta_texture);
  set_texture_stage_state(*d, 0, ts_alpha_arg2, ta_tfactor);
  // Only the factor's alpha, 0x80, matters here, because the colour operation selects the texture
  // and never reads the factor.
  set_render_state(*d, rs_texture_factor, 0x80000000);
  begin_scene(*d);
  draw_quad(*d, -0.5f, -0.5f, 0.5f, 0.5f);
  // Stage 1 over white by the current alpha: 200/255 * 128/255 + 127/255 -> 227; the diffuse
  // colour halves nothing at 255.
  set_texture_stage_state(*d, 0, ts_colour_op, top_modulate);
  set_texture_stage_state(*d, 0, ts_colour_arg2, ta_diffuse);
  set_texture_stage_state(*d, 0, ts_alpha_op, top_select_arg1);
  // Stage 1 samples with its own texture coordinates, which the fixture's corners fill in for each
  // of the four sets.
  set_texture(*d, 1, white);
  set_texture_stage_state(*d, 1, ts_colour_op, top_blend_current_alpha);
  set_texture_stage_state(*d, 1, ts_colour_arg1, ta_current);
  set_texture_stage_state(*d, 1, ts_colour_arg2, ta_texture);
  set_texture_stage_state(*d, 1, ts_alpha_op, top_select_arg1);
  // Passing the current alpha through keeps the texture's 0x80 in the result; the white texture
  // would otherwise bring in 0xFF.
  set_texture_stage_state(*d, 1, ts_alpha_arg1, ta_current);
  draw_quad(*d, 0.5f, -0.5f, 1.5f, 0.5f);
  // A diffuse colour of (128, 128, 128, 128) scales the texture's colour.
  set_texture_stage_state(*d, 1, ts_colour_op, top_disable);
  // Red becomes 200 * 128 / 255 = 100.4, so 0x64. Alpha stays 0x80 because stage 0 still selects
  // the texture's alpha and does not multiply it by the diffuse one.
  draw_quad(*d, 1.5f, -0.5f, 2.5f, 0.5f, 0x80808080);
  end_scene(*d);
  EXPECT_EQ(pixel(*d, 0, 0), 0x40C86432u);
  EXPECT_EQ(pixel(*d, 1, 0), 0x80E3B198u);
  EXPECT_EQ(pixel(*d, 2, 0), 0x80643219u);
}

TEST(RenderDevice, MipLevelFollowsTheScaleAndTheBias) {
  struct Case {
    float size;     // screen pixels for the 4-texel texture
    // The sampler state takes an integer, so the bias travels as the bit pattern of a float:
    // 0xBF000000 is -0.5.
    uint32_t bias;  // float bits
    uint32_t want;
  };
  const Case cases[] = {
      {4, 0, 0xFFFF0000},           // 1:1: level 0
      {2, 0, 0xFF0000FF},           // half size: level 1
      {2, 0xBF000000, 0xFF800080},  // half size, bias -0.5: half way
  };
  for (const Case& c : cases) {
    auto d = small_device();
    plain_texture_states(*d);
    TextureId t = 0;
    ASSERT_EQ(create_texture(*d, 4, 4, 2, Format::a8r8g8b8, t), Result::ok);
    // One flat colour per level makes the pixel show the level mix directly. At half size the
    // level is 1, the bias brings it to 0.5, and red and blue each come to 127.5, rounded to 0x80.
    test::fill_level(*d, t, 0, 0xFFFF0000);
    test::fill_level(*d, t, 1, 0xFF0000FF);
    set_texture(*d, 0, t);
    set_sampler_state(*d, 0, ss_min_filter, filter_linear);
    // Linear filtering between levels is what lets a level of 0.5 give a mixture instead of one of
    // the two colours.
    set_sampler_state(*d, 0, ss_mip_filter, filter_linear);
    set_sampler_state(*d, 0, ss_mip_lod_bias, c.bias);
    test::draw_scene_quad(*d, -0.5f, -0.5f, c.size - 0.5f, c.size - 0.5f);
    EXPECT_EQ(pixel(*d, 0, 0), c.want) << c.size << std::hex << " got " << pixel(*d, 0, 0);
  }
}

// The engine's default shaders with the constants the texture objects give them.
struct ShaderCase {
  // Index into the list of default shader sources.
  int slot;
  std::vector<std::array<float, 5>> constants;  // register, then 4 values
  uint32_t texel, second;                       // stage 0 and stage 2 texels
  uint32_t want;
};

TEST(RenderDevice, DefaultShadersToneRuleAndOverlay) {
  const ShaderCase cases[] = {
      // tone level 64 (L 0.5), tone colour 0xFF8000: 101 * 0.5 + 255 - 127.5 = 178; 151 * 0.5 +
      // 128 - 127.5 = 76; blue below 0; alpha 255 * 255/256 = 254
      {0, {{1, 0.5f, 0.5f, 0.5f, 1}, {2, 1, 128 / 255.0f, 0, 0.5f}, {3, 1, 1, 1, 255 / 256.0f}},
       0xFF6597C9, 0, 0xFEB24C00},
      // rule step 32, progress 0.25: (0.25 * 1.125 - 64/255) * 8 -> 61.75 of 255
      {4, {{3, 0.25f, 0.25f, 0.25f, 1}, {5, 1, 1, 1, 1}}, 0xFF0A141E, 0xFF000040, 0x3E0A141E},
      {4, {{3, 0.25f, 0.25f, 0.25f, 1}, {5, 1, 1, 1, 1}}, 0xFF0A141E, 0xFF0000C8, 0x000A141E},
      // overlay level 64: a quarter of the way from blue to red
      {10, {{1, 0.25f, 0.25f, 0.25f, 0.25f}, {2, 1, 1, 1, 1}}, 0xFF0000FF, 0xFFFF0000, 0xFF4000BF},
  };
  for (const ShaderCase& c : cases) {
    auto d = small_device();
    plain_texture_states(*d);
    ShaderId s = 0;
    std::string error;
    // The source is copied into a string for the assembler, and the error text is printed if
    // assembling fails.
    ASSERT_EQ(create_pixel_shader(*d, std::string(default_shader_sources()[static_cast<size_t>(c.slot)]), s, error),
              Result::ok)
        << error;
    set_pixel_shader(*d, s);
    // The register number is stored as a float in front of its four values, so it is cast back,
    // and the values are passed from the second element on as one register.
    for (const auto& k : c.constants) set_pixel_shader_constant_f(*d, static_cast<int>(k[0]), &k[1], 1);
    set_texture(*d, 0, texture_of(*d, 1, 1, {c.texel}));
    // The shaders in slots 4 and 10 take their second picture from stage 2. For slot 4 the rule
    // value is the low byte: 0x40 is already partly revealed at progress 0.25, while 0xC8 gives a
    // negative result that clamps to alpha 0.
    set_texture(*d, 2, texture_of(*d, 1, 1, {c.second}));
    test::draw_scene_quad(*d, -0.5f, -0.5f, 0.5f, 0.5f);
    EXPECT_EQ(pixel(*d, 0, 0), c.want) << "slot " << c.slot << std::hex << " got " << pixel(*d, 0, 0);
  }
}

// Walks the device through its states in order: working, lost, ready for reset, and working again.
// The order matters, since reset gives a different answer in each state.
TEST(RenderDevice, LossNeedsEveryTextureReleasedBeforeReset) {
  auto d = small_device();
  const TextureId t = texture_of(*d, 1, 1, {0xFFFFFFFF});
  // Set away from its default so that the check after the reset can tell whether states were
  // restored.
  set_render_state(*d, rs_alpha_blend_enable, 1);
  EXPECT_EQ(test_cooperative_level(*d), Result::ok);
  // With false the device stays lost and reset fails too; the later call with true moves it on to
  // the state where a reset may be tried.
  simulate_device_loss(*d, false);
  EXPECT_EQ(test_cooperative_level(*d), Result::device_lost);
  begin_scene(*d);
  EXPECT_EQ(draw_quad(*d, 0, 0, 4, 4), Result::ok);  // ignored while lost
  end_scene(*d);
  EXPECT_EQ(reset(*d, d->present), Result::device_lost);
  simulate_device_loss(*d, true);
  EXPECT_EQ(test_cooperative_level(*d), Result::device_not_reset);
  // The device could be reset now, but the texture is still alive, so the call is refused until it
  // is released.
  EXPECT_EQ(reset(*d, d->present), Result::invalid_call);
  release_texture(*d, t);
  EXPECT_EQ(texture_count(*d), 0);
  EXPECT_EQ(reset(*d, d->present), Result::ok);
  EXPECT_EQ(test_cooperative_level(*d), Result::ok);
  // A successful reset puts render states back to their defaults, so callers have to set them
  // again.
  EXPECT_EQ(d->states.render.alpha_blend_enable, 0u);
  EXPECT_EQ(d->texture_memory_used, 0);
}

TEST(RenderDevice, TextureLimitsAndMemory) {
  auto d = small_device();
  TextureId t = 0;
  // 8192 is the largest accepted side; the list below starts one past it.
  EXPECT_EQ(create_texture(*d, 8192, 16, 1, Format::a8r8g8b8, t), Result::ok);
  release_texture(*d, t);
  // Besides the sizes, the level count is checked: zero levels are refused, and so are 15 for a 4
  // x 4 texture, whose chain of 4, 2 and 1 has only three.
  for (auto [w, h, levels] : {std::array{8193, 1, 1}, std::array{0, 4, 1}, std::array{4, -1, 1},
                              std::array{4, 4, 0}, std::array{4, 4, 15}}) {
    EXPECT_EQ(create_texture(*d, w, h, levels, Format::a8r8g8b8, t), Result::invalid_call) << w;
    // A refused create leaves the id at 0, so a caller can test the id as well as the result.
    EXPECT_EQ(t, 0u);
  }
  // At 4 bytes a texel this is 64 + 16 = 80 bytes, used up exactly by the next texture. Even a 1 x
  // 1 texture then fails until the first one is released.
  d->adapter.texture_memory = 4 * 16 + 4 * 4;  // one 4 x 4 texture with two levels
  EXPECT_EQ(create_texture(*d, 4, 4, 2, Format::a8r8g8b8, t), Result::ok);
  TextureId more = 0;
  EXPECT_EQ(create_texture(*d, 1, 1, 1, Format::a8r8g8b8, more), Result::out_of_memory);
  release_texture(*d, t);
  EXPECT_EQ(create_texture(*d, 1, 1, 1, Format::a8r8g8b8, more), Result::ok);
}

TEST(RenderDevice, SixteenBitTexturesColourKeyAndDither) {
  auto d = small_device();
  TextureId t = 0;
  ASSERT_EQ(create_texture(*d, 2, 1, 1, Format::a4r4g4b4, t), Result::ok);
  Surface s;
  create_offscreen_surface(2, 1, Format::a8r8g8b8, s);
  s.pixels = {0x00808080, 0xFF1F8FF0};
  ASSERT_EQ(update_surface(*d, s, t, 0), Result::ok);
  // Stored texels stay 32 bits wide but hold 4-bit steps: the high half of each byte is kept and
  // repeated. So 0x80 becomes 0x88, and 0x1F becomes 0x11 although 0x22 is nearer.
  EXPECT_EQ(find_texture(*d, t)->levels[0].pixels, (std::vector<uint32_t>{0x00888888, 0xFF1188FF}));
  // The key is compared with the source texel before reduction: 0x00808080 matches and becomes 0,
  // while the other texel is reduced as before.
  ASSERT_EQ(load_surface_from_surface(*d, s, t, 0, 0x00808080, false), Result::ok);
  EXPECT_EQ(find_texture(*d, t)->levels[0].pixels, (std::vector<uint32_t>{0, 0xFF1188FF}));
  // Error diffusion keeps a flat mid grey's average where plain reduction cannot.
  for (bool dither : {false, true}) {
    TextureId wide = 0;
    ASSERT_EQ(create_texture(*d, 32, 32, 1, Format::a4r4g4b4, wide), Result::ok);
    Surface grey;
    create_offscreen_surface(32, 32, Format::a8r8g8b8, grey);
    grey.pixels.assign(32 * 32, 0xFF7A7A7A);
    ASSERT_EQ(load_surface_from_surface(*d, grey, wide, 0, 0x00808080, dither), Result::ok);
    // Sums the blue byte alone, which is enough because the source is grey; 1024 is the 32 x 32
    // texel count.
    int sum = 0;
    for (uint32_t p : find_texture(*d, wide)->levels[0].pixels) sum += static_cast<int>(p & 255);
    // 0x7A lies between the 4-bit steps 0x77 and 0x88.
    EXPECT_NEAR(sum / 1024.0, dither ? 0x7A : 0x77, dither ? 1.0 : 0.0) << dither;
  }
}

// One device goes through the whole sequence, so the order of the calls counts: the scene opened
// here stays open for the later checks.
TEST(RenderDevice, CallsOutsideTheirStateFail) {
  auto d = small_device();
  EXPECT_EQ(draw_quad(*d, 0, 0, 1, 1), Result::invalid_call);  // not in a scene
  EXPECT_EQ(end_scene(*d), Result::invalid_call);
  ASSERT_EQ(begin_scene(*d), Result::ok);
  EXPECT_EQ(begin_scene(*d), Result::invalid_call);
  // Inside a scene, a draw without a vertex format still fails. The format is put back afterwards
  // so that the next failure can only come from the null vertices.
  set_fvf(*d, 0);
  EXPECT_EQ(draw_quad(*d, 0, 0, 1, 1), Result::invalid_call);
  set_fvf(*d, kFvfXyzrhwDiffuseTex4);
  EXPECT_EQ(draw_triangle_strip_up(*d, 2, nullptr, kVertexStride), Result::invalid_call);
  // No texture or shader was created on this device, so these ids name nothing.
  EXPECT_EQ(set_texture(*d, 0, 99), Result::invalid_call);
  EXPECT_EQ(set_render_state(*d, rs_blend_op, 9), Result::invalid_call);
  EXPECT_EQ(set_texture_stage_state(*d, 0, ts_colour_op, 99), Result::invalid_call);
  EXPECT_EQ(set_sampler_state(*d, 16, ss_mag_filter, filter_point), Result::invalid_call);
  EXPECT_EQ(set_pixel_shader(*d, 3), Result::invalid_call);
  // Reading the target back needs a surface of the target's own size: 4 x 4 is refused for the 8 x
  // 8 back buffer.
  Surface wrong;
  create_offscreen_surface(4, 4, Format::a8r8g8b8, wrong);
  EXPECT_EQ(get_render_target_data(*d, wrong), Result::invalid_call);
  Surface right;
  create_offscreen_surface(8, 8, Format::a8r8g8b8, right);
  clear(*d, 0xFF112233);
  EXPECT_EQ(get_render_target_data(*d, right), Result::ok);
  // Index 63 is the last of the 8 x 8 pixels, so the copy must have reached the end.
  EXPECT_EQ(right.pixels[63], 0xFF112233u);
}

TEST(RenderDevice, VertexProcessingKindsTheAdapterLacks) {
  Adapter a = cpu_adapter();
  a.hardware_vertex_processing = false;
  std::unique_ptr<Device> d;
  // A refused creation leaves the pointer null; the mixed kind then succeeds on the same adapter.
  EXPECT_EQ(create_device(a, VertexProcessing::hardware, {}, d), Result::not_available);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(create_device(a, VertexProcessing::mixed, {}, d), Result::ok);
  // Empty present parameters give a back buffer of 800 x 600.
  EXPECT_EQ(d->back_buffer.width, 800);
  EXPECT_EQ(d->back_buffer.height, 600);
}

}  // namespace
}  // namespace mv::render
