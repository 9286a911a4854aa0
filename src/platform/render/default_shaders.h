// The engine's own pixel shader sources, used when a game ships no compiled shader file; the
// script compiler writes the same texts into one. Slot 0 tones, slots 1 to 7 are the rule
// transitions for soft edges of 256 down to 4 steps, slot 10 lays an overlay picture over the
// texture; 8 and 9 are plain copies that nothing draws with.
#pragma once

#include <array>
#include <string_view>

namespace mv::render {

inline constexpr int kShaderSlots = 11;
inline constexpr int kShaderSlotBytes = 1024;  // each slot's text ends with a zero byte within

const std::array<std::string_view, kShaderSlots>& default_shader_sources();

}  // namespace mv::render
