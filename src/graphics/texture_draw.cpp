// Drawing one texture object: each tile a four-corner strip, scaled, turned about the origin by
// yaw, pitch and roll, with the stage and blend states of its blend mode and the shader its tone,
// rule or overlay asks for.
#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "core/logs.h"
#include "graphics/direct3d_pass.h"
#include "graphics/display_object.h"
#include "graphics/render_state.h"

namespace mv {
namespace {

using render::Result;

// One texture stage state to set; a mode's settings are sent to the device in list order.
struct StageSetting {
  int stage;
  uint32_t state;
  uint32_t value;
};

// The plain texture a mode needs on stage 1, to blend towards where the picture is transparent.
enum class ExtraTexture : uint8_t { none, white, black };
// The texture factor a mode needs: the object's alpha in the top byte, or solid white.
enum class Factor : uint8_t { none, alpha, white };

struct ModeStates {
  int mode;
  ExtraTexture stage1;
  Factor factor;
  std::vector<StageSetting> stages;
  uint32_t source_blend, destination_blend, blend_op;
};

using namespace render;

// Shorthands for the table: an operation with its arguments on one stage's colour or alpha.
std::vector<StageSetting> colour(int stage, uint32_t op, uint32_t a1 = 0, uint32_t a2 = 0) {
  // Sets just the arguments the operation reads: none when disabling, the first when selecting,
  // both otherwise. Arguments left out keep their earlier values on the device.
  if (op == top_disable) return {{stage, ts_colour_op, op}};
  if (op == top_select_arg1) return {{stage, ts_colour_op, op}, {stage, ts_colour_arg1, a1}};
  return {{stage, ts_colour_op, op}, {stage, ts_colour_arg1, a1}, {stage, ts_colour_arg2, a2}};
}
std::vector<StageSetting> alpha(int stage, uint32_t op, uint32_t a1 = 0, uint32_t a2 = 0) {
  if (op == top_disable) return {{stage, ts_alpha_op, op}};
  if (op == top_select_arg1) return {{stage, ts_alpha_op, op}, {stage, ts_alpha_arg1, a1}};
  return {{stage, ts_alpha_op, op}, {stage, ts_alpha_arg1, a1}, {stage, ts_alpha_arg2, a2}};
}
std::vector<StageSetting> join(std::initializer_list<std::vector<StageSetting>> parts) {
  std::vector<StageSetting> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const std::vector<ModeStates>& mode_table() {
  const auto select_texture = [](int s) { return colour(s, top_select_arg1, ta_texture); };
  const auto modulate = [](int s) { return colour(s, top_modulate, ta_texture, ta_diffuse); };
  const auto modulate_alpha = [](int s) { return alpha(s, top_modulate, ta_texture, ta_diffuse); };
  // Modes 2, 6 and 9: texture times diffuse, stages 1 and 2 off.
  const auto modulated = join({modulate(0), colour(1, top_disable), colour(2, top_disable),
                               modulate_alpha(0), alpha(1, top_disable), alpha(2, top_disable)});
  // Modes 3, 5 and 7 use stage 1 to turn transparent pixels into the colour that leaves the target
  // unchanged: white for multiply (3) and minimum (7), black for screen (5). Mode 0 is ordinary
  // alpha blending, 1 adds the source weighted by its alpha, 2 gives target * (1 - source) and 6
  // keeps the larger value. Mode 9 adds source * (1 - target) and target * (1 - source), so white
  // on white gives black.
  static const std::vector<ModeStates> table = {
      {0, ExtraTexture::none, Factor::alpha,
       join({select_texture(0), colour(1, top_disable), colour(2, top_disable),
             alpha(0, top_modulate, ta_texture, ta_tfactor), alpha(1, top_disable), alpha(2, top_disable)}),
       blend_src_alpha, blend_inv_src_alpha, blend_op_add},
      {1, ExtraTexture::none, Factor::none,
       join({select_texture(0), colour(1, top_disable), colour(2, top_disable), modulate_alpha(0),
             alpha(1, top_disable), alpha(2, top_disable)}),
       blend_src_alpha, blend_one, blend_op_add},
      {2, ExtraTexture::none, Factor::none,
       modulated,
       blend_zero, blend_inv_src_colour, blend_op_rev_subtract},
      {3, ExtraTexture::white, Factor::white,
       join({modulate(0), colour(1, top_blend_current_alpha, ta_current, ta_texture),
             colour(2, top_disable), alpha(0, top_select_arg1, ta_texture),
             alpha(1, top_select_arg1, ta_current), alpha(2, top_disable)}),
       blend_zero, blend_src_colour, blend_op_add},
      {5, ExtraTexture::black, Factor::none,
       join({modulate(0), colour(1, top_blend_current_alpha, ta_current, ta_texture),
             colour(2, top_disable), modulate_alpha(0), alpha(1, top_select_arg1, ta_current),
             alpha(2, top_disable)}),
       blend_inv_dest_colour, blend_one, blend_op_add},
      {6, ExtraTexture::none, Factor::none,
       modulated,
       blend_one, blend_one, blend_op_max},
      {7, ExtraTexture::none, Factor::white,
       join({modulate(0), colour(1, top_blend_current_alpha, ta_current, ta_tfactor),
             colour(2, top_disable), modulate_alpha(0), alpha(1, top_select_arg1, ta_current),
             alpha(2, top_disable)}),
       blend_one, blend_one, blend_op_min},
      {9, ExtraTexture::none, Factor::none,
       modulated,
       blend_inv_dest_colour, blend_inv_src_colour, blend_op_add},
  };
  return table;
}

const char* stage_error(int mode, const StageSetting& s) {
  const bool spaced = mode == 2 && s.stage == 0;  // mode 2's own texts for its stage 0 operations
  switch (s.state) {
    case ts_colour_op: return spaced ? "D3DTSS_COLOROP   Error." : "D3DTSS_COLOROP Error.";
    case ts_colour_arg1: return "D3DTSS_COLORARG1 Error.";
    case ts_colour_arg2: return "D3DTSS_COLORARG2 Error.";
    case ts_alpha_op: return spaced ? "D3DTSS_ALPHAOP   Error." : "D3DTSS_ALPHAOP Error.";
    case ts_alpha_arg1: return "D3DTSS_ALPHAARG1 Error.";
    default: return "D3DTSS_ALPHAARG2 Error.";
  }
}

// Modes not in the table set nothing: the previous draw's states stay.
int set_mode_states(Engine& engine, int mode, int a) {
  RenderState& r = *engine.render;
  Device& d = *r.device;
  const auto& table = mode_table();
  const auto row = std::find_if(table.begin(), table.end(), [mode](const ModeStates& m) { return m.mode == mode; });
  if (row == table.end()) return 0;
  // Must run after draw_texture_object has cleared stage 1, or the white or black texture would be
  // lost again.
  if (row->stage1 != ExtraTexture::none &&
      set_texture(d, 1, row->stage1 == ExtraTexture::white ? r.white : r.black) != Result::ok) {
    write_info_line(engine, "", "SetTexture Error.");
    return -1;
  }
  if (row->factor != Factor::none) {
    // Alpha 128 becomes 0x80000000; mode 0 reads this factor for its alpha only, so the zero
    // colour bytes do no harm.
    const uint32_t factor = row->factor == Factor::alpha ? static_cast<uint32_t>(a) << 24 : 0xFFFFFFFF;
    if (set_render_state(d, rs_texture_factor, factor) != Result::ok) {
      write_info_line(engine, "", "SetRenderState Error.");
      return -1;
    }
  }
  // A refused stage setting is logged and the draw goes on, unlike a refused texture or render
  // state, which ends it.
  for (const StageSetting& s : row->stages) {
    if (set_texture_stage_state(d, s.stage, s.state, s.value) != Result::ok) {
      write_info_line(engine, "", "%s", stage_error(mode, s));
    }
  }
  for (auto [state, value] : {std::pair{rs_src_blend, row->source_blend},
                              std::pair{rs_dest_blend, row->destination_blend},
                              std::pair{rs_blend_op, row->blend_op}}) {
    if (set_render_state(d, state, value) != Result::ok) {
      write_info_line(engine, "", "SetRenderState Error.");
      return -1;
    }
  }
  return 0;
}

bool diffuse_from_alpha(int mode) {
  // Modes 98 and 100 have no row in mode_table, so they take the alpha diffuse but keep the
  // previous draw's stage and blend states.
  switch (mode) {
    case 0: case 1: case 2: case 3: case 5: case 6: case 7: case 9: case 98: case 100: return true;
    default: return false;
  }
}

// The rule shader slot and step for a softness of 1 or more.
void rule_shader(int softness, int& slot, int& step) {
  const int steps[] = {256, 128, 64, 32, 16, 8};
  // Takes the largest step not above the softness: 40 gives step 32 and slot 4. Values from 1 to 7
  // fall through to slot 7 with step 4.
  for (int i = 0; i < 6; i++) {
    if (softness >= steps[i]) {
      slot = i + 1, step = steps[i];
      return;
    }
  }
  slot = 7, step = 4;
}

// Chooses the pixel shader and its constants by kind: 0 none, 1 tone, 2 rule, and anything else
// the overlay. Slot 0 holds the tone shader, 1 to 7 the rule shaders and 10 the overlay shader. A
// failure returns -1 without writing a log line.
int set_shader(Engine& engine, const DisplayObject& o, int kind, int a) {
  RenderState& r = *engine.render;
  Device& d = *r.device;
  // Divides by 256, so the highest alpha, 255, gives about 0.996 and not 1.
  const float opacity = static_cast<float>(a) / 256.0f;
  const auto constant = [&](int n, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    set_pixel_shader_constant_f(d, n, v, 1);
  };
  if (kind == 0) return set_pixel_shader(d, 0) == Result::ok ? 0 : -1;
  if (kind == 1) {
    // Level 128 gives 1.0, the value draw_texture_object treats as no tone change.
    const float level = static_cast<float>(o.tone_level) / 128.0f;
    constant(1, level, level, level, 1);
    constant(2, static_cast<float>((o.tone_colour >> 16) & 255) / 255.0f,
             static_cast<float>((o.tone_colour >> 8) & 255) / 255.0f,
             static_cast<float>(o.tone_colour & 255) / 255.0f, 0.5f);
    constant(3, 1, 1, 1, opacity);
    return set_pixel_shader(d, r.shaders[0]) == Result::ok ? 0 : -1;
  }
  if (kind == 2) {
    int slot = 7, step = 4;
    rule_shader(o.rule_softness, slot, step);
    // Integer steps as the engine computes them; for every step the divisor comes to 1.
    const int divisor = std::max(1, 256 / (256 / step + 128));
    // With the divisor at 1, progress 128 becomes 0.5.
    const float p = static_cast<float>(o.rule_progress / divisor) / 256.0f;
    constant(3, p, p, p, opacity);
    constant(5, 1, 1, 1, opacity);
    return set_pixel_shader(d, r.shaders[static_cast<size_t>(slot)]) == Result::ok ? 0 : -1;
  }
  const float q = static_cast<float>(o.overlay_level) / 256.0f;
  constant(1, q, q, q, q);
  constant(2, 1, 1, 1, opacity);
  return set_pixel_shader(d, r.shaders[10]) == Result::ok ? 0 : -1;
}

// The yaw-pitch-roll rotation (roll about z, then pitch about x, then yaw about y) of a point
// about the origin, projected back onto the target.
void rotate(float& x, float& y, float yaw, float pitch, float roll) {
  // The depth left after the turn is dropped, so there is no perspective: a yaw of 60 degrees
  // halves x, and a pitch of 60 degrees halves y.
  const float cr = std::cos(roll), sr = std::sin(roll);
  const float cp = std::cos(pitch), sp = std::sin(pitch);
  const float cy = std::cos(yaw), sy = std::sin(yaw);
  const float x1 = x * cr - y * sr, y1 = x * sr + y * cr;  // roll
  const float y2 = y1 * cp, z2 = y1 * sp;                  // pitch (z starts at 0)
  const float x3 = x1 * cy + z2 * sy;                      // yaw
  x = x3;
  y = y2;
}

}  // namespace

// Draws the object tile by tile, row by row. The rule or overlay supplies the second texture by
// the same tile index, so its tiles must be laid out like the object's. The first failure returns
// -1, and tiles already drawn stay on the target.
int draw_texture_object(Engine& engine, const DisplayObject& o, const DisplayObject* rule,
                        const DisplayObject* overlay, bool alpha_on, int blend_mode) {
  RenderState* r = engine.render.get();
  if (r == nullptr || !r->device) {
    write_info_line(engine, "", "MV_D3DDevice Error.");
    return -1;
  }
  // An object without a first texture has nothing to show, which counts as success.
  if (o.textures[0] == 0) return 0;
  Device& d = *r->device;
  const int a = alpha_on ? std::clamp<int>(o.alpha, 0, 255) : 0;
  const uint32_t ua = static_cast<uint32_t>(a);
  // Alpha is copied into the colour channels too, because several modes blend by source colour and
  // fade only when the colour itself is scaled: 128 gives 0x80808080.
  const uint32_t diffuse = diffuse_from_alpha(blend_mode) ? (ua << 24 | ua << 16 | ua << 8 | ua) : 0xFF000000;
  // Scale is divided by 100 here and again at each tile, so 10000 is full size: a tile 256 wide
  // stays 256, and at 5000 it becomes 128.
  const double sx = static_cast<double>(o.d3d_scale_x) / 100, sy = static_cast<double>(o.d3d_scale_y) / 100;
  const double ox = static_cast<double>(o.d3d_origin_x) / 100, oy = static_cast<double>(o.d3d_origin_y) / 100;
  constexpr float kRadians = 0.017453292f;
  // Angles are in hundredths of a degree: 9000 is 90 degrees, about 1.571 radians.
  const float yaw = o.d3d_angle_y / 100 * kRadians;
  const float pitch = o.d3d_angle_x / 100 * kRadians;
  const float roll = o.d3d_angle_z / 100 * kRadians;
  const bool with_rule = rule != nullptr && o.rule_softness >= 1;
  // With a second texture in use, the left and top texture coordinates start just inside the edge
  // instead of at 0.
  const float e = (with_rule || overlay != nullptr) ? 0.0002f : 0.0f;
  int kind = with_rule ? 2 : (overlay != nullptr ? 3 : 0);
  // A tone change overrides the rule and overlay shaders, although their texture is still bound to
  // stage 2. Level 128 with colour 0x808080 means no tone.
  if (o.tone_level != 128 || o.tone_colour != 0x808080) kind = 1;

  // Direct3D 9 has pixel centres at whole coordinates, so the half-pixel shift lines texels up
  // with pixels.
  double top = static_cast<double>(o.d3d_y) / 100 - 0.5;
  for (int row = 0; row < o.tile_rows; row++) {
    const double h = o.tile_heights[static_cast<size_t>(row)] * sy / 100;
    double left = static_cast<double>(o.d3d_x) / 100 - 0.5;
    for (int column = 0; column < o.tile_columns; column++) {
      const size_t tile = static_cast<size_t>(row * o.tile_columns + column);
      const double w = o.tile_widths[static_cast<size_t>(column)] * sx / 100;
      // Corners run bottom left, bottom right, top left, top right, the order in which a strip
      // makes two triangles of the quad; the texture coordinates below follow the same order.
      const double xs[4] = {left, left + w, left, left + w};
      const double ys[4] = {top + h, top + h, top, top};
      const float us[4] = {e, 1, e, 1};
      const float vs[4] = {1, 1, e, e};
      Vertex v[4];
      for (size_t i = 0; i < 4; i++) {
        // The origin is in target coordinates and shared by all tiles, so the whole object turns
        // as one piece and its tiles stay joined.
        float x = static_cast<float>(xs[i] - ox), y = static_cast<float>(ys[i] - oy);
        rotate(x, y, yaw, pitch, roll);
        v[i].x = static_cast<float>(x + ox);
        v[i].y = static_cast<float>(y + oy);
        v[i].diffuse = diffuse;
        // Each of the four coordinate sets gets the same pair, so every texture stage samples the
        // same place.
        for (size_t k = 0; k < 8; k += 2) v[i].uv[k] = us[i], v[i].uv[k + 1] = vs[i];
      }
      const uint32_t second = with_rule ? rule->textures[tile]
                              : overlay != nullptr ? overlay->textures[tile]
                                                   : 0;
      // Clears stage 1 so that a texture left by an earlier mode is not sampled; set_mode_states
      // then binds white or black if the mode needs it.
      if (set_texture(d, 0, o.textures[tile]) != Result::ok || set_texture(d, 1, 0) != Result::ok ||
          set_texture(d, 2, second) != Result::ok) {
        write_info_line(engine, "", "SetTexture Error.");
        return -1;
      }
      if (set_mode_states(engine, blend_mode, a) != 0 || set_shader(engine, o, kind, a) != 0) return -1;
      if (draw_triangle_strip_up(d, 2, v, kVertexStride) != Result::ok) {
        write_info_line(engine, "", "DrawPrimitiveUP Error.");
        return -1;
      }
      // Adds the unrounded width, so the next tile begins exactly where this one ends and scaling
      // opens no gaps.
      left += w;
    }
    top += h;
  }
  return 0;
}

}  // namespace mv
