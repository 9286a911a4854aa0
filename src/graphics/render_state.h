// The Direct3D renderer's state: the device and what hangs off it (back buffer, the read-back
// surface, the white and black textures, the 11 pixel shaders) and the settings it was made
// with. Made at start-up; the device exists only while the Direct3D setting is on.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/default_shaders.h"
#include "platform/render/device.h"

namespace mv {

struct RenderState {
  // The adapter the device is made on; tests change it to reach the fallbacks and the limits.
  render::Adapter adapter = render::cpu_adapter();
  std::unique_ptr<render::Device> device;
  render::PresentParameters present;
  bool back_buffer = false;  // the back-buffer reference is held
  bool offscreen_made = false;
  render::Surface offscreen;  // 800 x 600 read-back surface
  render::TextureId white = 0;
  render::TextureId black = 0;
  std::array<render::ShaderId, render::kShaderSlots> shaders{};
  std::array<std::string, render::kShaderSlots> shader_sources;
  bool default_shaders = false;  // no mvbin\mvs.mbn: the engine's own sources are in use

  // From the capability report.
  int32_t max_texture_width = 0;
  int32_t max_texture_height = 0;

  // From the engine settings.
  bool skip_hardware = false;
  bool textures_16bit = false;
  bool dither = false;
  int32_t size_limit = 0;  // 0 none, else the side in pixels
  uint32_t mag_filter = render::filter_point;
  uint32_t min_filter = render::filter_point;
  bool mipmaps = false;

  render::Format texture_format() const {
    return textures_16bit ? render::Format::a4r4g4b4 : render::Format::a8r8g8b8;
  }
};

inline constexpr int32_t kCaptureWidth = 800;
inline constexpr int32_t kCaptureHeight = 600;

}  // namespace mv
