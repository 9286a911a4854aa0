#include "platform/render/default_shaders.h"

namespace mv::render {
namespace {

// c1 = (level, level, level, 1) with level 1 neutral; c2 = (tone red, green, blue, 0.5) with 0.5
// neutral; c3 = (1, 1, 1, opacity).
constexpr std::string_view kTone =
    "ps_2_0\n"
    "dcl t0.xy\n"
    "dcl_2d s0\n"
    "texld r0, t0, s0\n"
    "mad r1.rgb, r0, c1, c2\n"
    "sub_sat r1.rgb, r1, c2.w\n"
    "mov r1.a, r0.a\n"
    "mul r1, r1, c3\n"
    "mov oC0, r1\n";

// c3 = (progress, progress, progress, opacity), progress 0..1; c5 = (1, 1, 1, opacity). The rule
// picture's blue byte g shows the pixel once progress * (1 + w) passes g, over a soft edge of
// width w: alpha * saturate((progress * (1 + w) - g) / w). c0 holds (1 + w, 1 / w).
#define MV_RULE_SHADER(one_plus_w, inverse_w)       \
  "ps_2_0\n"                                        \
  "def c0, " one_plus_w ", " inverse_w ", 0, 0\n"   \
  "dcl t0.xy\n"                                     \
  "dcl t2.xy\n"                                     \
  "dcl_2d s0\n"                                     \
  "dcl_2d s2\n"                                     \
  "texld r0, t0, s0\n"                              \
  "texld r1, t2, s2\n"                              \
  "mul r2.x, c3.x, c0.x\n"                          \
  "sub r2.x, r2.x, r1.z\n"                          \
  "mul_sat r2.x, r2.x, c0.y\n"                      \
  "mul r0.a, r0.a, r2.x\n"                          \
  "mul r0.a, r0.a, c3.a\n"                          \
  "mov oC0, r0\n"

// c1 = (level, level, level, level) 0..1; c2 = (1, 1, 1, opacity). The overlay's colour replaces
// the texture's by level times the overlay's own alpha; the texture's alpha is kept.
constexpr std::string_view kOverlay =
    "ps_2_0\n"
    "dcl t0.xy\n"
    "dcl t2.xy\n"
    "dcl_2d s0\n"
    "dcl_2d s2\n"
    "texld r0, t0, s0\n"
    "texld r1, t2, s2\n"
    "mul r2, r1.a, c1\n"
    "lrp r3.rgb, r2, r1, r0\n"
    "mov r3.a, r0.a\n"
    "mul r3, r3, c2\n"
    "mov oC0, r3\n";

constexpr std::string_view kCopy =
    "ps_2_0\n"
    "dcl t0.xy\n"
    "dcl_2d s0\n"
    "texld r0, t0, s0\n"
    "mov oC0, r0\n";

constexpr std::array<std::string_view, kShaderSlots> kSources = {
      kTone,
      MV_RULE_SHADER("2.0", "1.0"),
      MV_RULE_SHADER("1.5", "2.0"),
      MV_RULE_SHADER("1.25", "4.0"),
      MV_RULE_SHADER("1.125", "8.0"),
      MV_RULE_SHADER("1.0625", "16.0"),
      MV_RULE_SHADER("1.03125", "32.0"),
      MV_RULE_SHADER("1.015625", "64.0"),
      kCopy,
      kCopy,
      kOverlay,
};

}  // namespace

const std::array<std::string_view, kShaderSlots>& default_shader_sources() { return kSources; }

}  // namespace mv::render
