// A CPU device with exactly the Direct3D 9 calls the texture-object renderer makes: device
// creation with a vertex-processing choice, render, texture-stage and sampler states, textures of
// one or two levels, system-memory surfaces, pre-transformed triangle strips from user memory,
// pixel shaders, Clear, scenes, render-target read-back and a device loss that tests trigger.
// State values use Direct3D's own numbers so that the callers read like the calls they stand for.
// All calls run on one thread (the main thread); nothing here is shared.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/pixel_shader.h"

namespace mv::render {

enum class Result : uint8_t {
  ok,
  invalid_call,      // bad arguments, or a call outside its allowed state
  out_of_memory,     // texture memory exhausted
  device_lost,       // lost and not yet resettable
  device_not_reset,  // lost and resettable: Reset may be called
  not_available,     // the adapter does not offer this (a vertex-processing kind)
};

enum class Format : uint8_t {
  unknown,
  x8r8g8b8,
  a8r8g8b8,
  a2b10g10r10,
  x1r5g5b5,
  a1r5g5b5,
  r5g6b5,
  a4r4g4b4,
};
const char* format_name(Format format);  // "X8R8G8B8" ...

enum class VertexProcessing : uint8_t { hardware, mixed, software };

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refresh_rate = 0;
  Format format = Format::unknown;
};

// The capability words of the Direct3D 9 capability structure that the report prints, with the
// values this device offers.
struct Caps {
  uint32_t caps = 0, caps2 = 0, caps3 = 0, presentation_intervals = 0, cursor_caps = 0;
  uint32_t dev_caps = 0, primitive_misc_caps = 0, raster_caps = 0, z_cmp_caps = 0;
  uint32_t src_blend_caps = 0, dest_blend_caps = 0, alpha_cmp_caps = 0, shade_caps = 0;
  uint32_t texture_caps = 0, texture_filter_caps = 0, cube_texture_filter_caps = 0;
  uint32_t volume_texture_filter_caps = 0, texture_address_caps = 0;
  uint32_t volume_texture_address_caps = 0, line_caps = 0, stencil_caps = 0, fvf_caps = 0;
  uint32_t texture_op_caps = 0, vertex_processing_caps = 0, dev_caps2 = 0, decl_types = 0;
  uint32_t stretch_rect_filter_caps = 0, vs20_caps = 0, ps20_caps = 0;
  uint32_t vertex_texture_filter_caps = 0;
  uint32_t vertex_shader_version = 0x0300;  // major << 8 | minor
  uint32_t pixel_shader_version = 0x0300;
  float pixel_shader_1x_max_value = 0;
  int max_texture_repeat = 0, max_texture_blend_stages = 0, max_simultaneous_textures = 0;
  int num_simultaneous_rts = 0;
  int max_texture_width = 0, max_texture_height = 0;
};

// What the machine offers. The defaults describe the CPU device; tests change them to reach the
// fallbacks and the limits.
struct Adapter {
  DisplayMode current{800, 600, 60, Format::x8r8g8b8};
  std::vector<DisplayMode> modes;  // the modes enumerated per format
  bool hardware_vertex_processing = true;
  bool mixed_vertex_processing = true;
  bool software_vertex_processing = true;
  int64_t texture_memory = int64_t{512} << 20;  // bytes of texture memory
  Caps caps;
};
Adapter cpu_adapter();

struct PresentParameters {
  int back_buffer_width = 800;
  int back_buffer_height = 600;
  Format back_buffer_format = Format::a8r8g8b8;
  bool windowed = true;
};

// Render states (Direct3D numbers).
enum RenderStateId : uint32_t {
  rs_z_enable = 7,
  rs_z_write_enable = 14,
  rs_src_blend = 19,
  rs_dest_blend = 20,
  rs_cull_mode = 22,
  rs_z_func = 23,
  rs_dither_enable = 26,
  rs_alpha_blend_enable = 27,
  rs_texture_factor = 60,
  rs_lighting = 137,
  rs_blend_op = 171,
};
enum Blend : uint32_t {
  blend_zero = 1,
  blend_one = 2,
  blend_src_colour = 3,
  blend_inv_src_colour = 4,
  blend_src_alpha = 5,
  blend_inv_src_alpha = 6,
  blend_dest_alpha = 7,
  blend_inv_dest_alpha = 8,
  blend_dest_colour = 9,
  blend_inv_dest_colour = 10,
};
enum BlendOp : uint32_t {
  blend_op_add = 1,
  blend_op_subtract = 2,
  blend_op_rev_subtract = 3,
  blend_op_min = 4,
  blend_op_max = 5,
};
inline constexpr uint32_t kCullNone = 1;
inline constexpr uint32_t kCmpNever = 1;

// Texture stage states and their values.
enum StageState : uint32_t {
  ts_colour_op = 1,
  ts_colour_arg1 = 2,
  ts_colour_arg2 = 3,
  ts_alpha_op = 4,
  ts_alpha_arg1 = 5,
  ts_alpha_arg2 = 6,
};
enum TextureOp : uint32_t {
  top_disable = 1,
  top_select_arg1 = 2,
  top_select_arg2 = 3,
  top_modulate = 4,
  top_blend_current_alpha = 16,
};
enum TextureArg : uint32_t {
  ta_diffuse = 0,
  ta_current = 1,
  ta_texture = 2,
  ta_tfactor = 3,
};

// Sampler states and their values.
enum SamplerState : uint32_t {
  ss_address_u = 1,
  ss_address_v = 2,
  ss_mag_filter = 5,
  ss_min_filter = 6,
  ss_mip_filter = 7,
  ss_mip_lod_bias = 8,  // the bits of a float
};
enum Filter : uint32_t { filter_none = 0, filter_point = 1, filter_linear = 2, filter_anisotropic = 3 };
enum Address : uint32_t { address_wrap = 1, address_mirror = 2, address_clamp = 3 };

// XYZRHW | DIFFUSE | TEX4
inline constexpr uint32_t kFvfXyzrhwDiffuseTex4 = 0x0004 | 0x0040 | 0x0400;
inline constexpr int kVertexStride = 52;
struct Vertex {
  float x = 0, y = 0, z = 0, rhw = 1;
  uint32_t diffuse = 0;  // ARGB
  std::array<float, 8> uv{};
};
static_assert(sizeof(Vertex) == kVertexStride);

inline constexpr int kStages = 8;
inline constexpr int kSamplers = 16;
inline constexpr int kMaxLevels = 14;
inline constexpr int kDefaultMaxTextureSide = 8192;

// Pixels as 32-bit ARGB values (bytes blue, green, red, alpha in memory), rows top-down, no
// padding: the pitch is width * 4 bytes.
struct Surface {
  int width = 0;
  int height = 0;
  Format format = Format::a8r8g8b8;
  std::vector<uint32_t> pixels;
  int pitch() const { return width * 4; }
};

// A texture; every level keeps 32-bit ARGB texels. An A4R4G4B4 texture keeps the texels already
// reduced to 4 bits per channel (each nibble repeated), so sampling needs one path only.
struct Texture {
  Format format = Format::a8r8g8b8;
  std::vector<Surface> levels;
};

using TextureId = uint32_t;  // 0: none
using ShaderId = uint32_t;   // 0: none (fixed function)

struct StageStates {
  uint32_t colour_op = top_disable;
  uint32_t colour_arg1 = ta_texture;
  uint32_t colour_arg2 = ta_current;
  uint32_t alpha_op = top_disable;
  uint32_t alpha_arg1 = ta_texture;
  uint32_t alpha_arg2 = ta_current;
};

struct SamplerStates {
  uint32_t address_u = address_wrap;
  uint32_t address_v = address_wrap;
  uint32_t mag_filter = filter_point;
  uint32_t min_filter = filter_point;
  uint32_t mip_filter = filter_none;
  float mip_lod_bias = 0;
};

struct RenderStates {
  uint32_t z_enable = 1;
  uint32_t z_write_enable = 1;
  uint32_t z_func = 4;
  uint32_t cull_mode = 3;
  uint32_t lighting = 1;
  uint32_t alpha_blend_enable = 0;
  uint32_t dither_enable = 0;
  uint32_t src_blend = blend_one;
  uint32_t dest_blend = blend_zero;
  uint32_t blend_op = blend_op_add;
  uint32_t texture_factor = 0xFFFFFFFF;
};

// Everything a draw reads; Reset brings it back to these defaults.
struct DeviceStates {
  uint32_t fvf = 0;
  RenderStates render;
  std::array<StageStates, kStages> stages{};
  std::array<SamplerStates, kSamplers> samplers{};
  std::array<TextureId, kSamplers> textures{};
  ShaderId pixel_shader = 0;
  std::array<std::array<float, 4>, kShaderConstants> constants{};
};
DeviceStates default_device_states();

struct Device {
  Adapter adapter;
  VertexProcessing vertex_processing = VertexProcessing::software;
  PresentParameters present;
  DeviceStates states;
  Surface back_buffer;
  bool in_scene = false;
  bool lost = false;
  bool resettable = false;
  int64_t texture_memory_used = 0;
  std::vector<std::unique_ptr<Texture>> textures;  // index = id - 1; null: free
  std::vector<std::unique_ptr<PixelShader>> shaders;
  // Common state combinations run through compiled span routines; tests turn them off to compare
  // with the general path.
  bool span_routines = true;
};

// Device creation: fails with not_available when the adapter lacks the vertex processing kind.
Result create_device(const Adapter& adapter, VertexProcessing processing,
                     const PresentParameters& present, std::unique_ptr<Device>& device);

// Lost: tests call this to stand for a lost device; resettable decides what
// test_cooperative_level reports.
void simulate_device_loss(Device& device, bool resettable);
Result test_cooperative_level(const Device& device);
// Every texture must have been released first (invalid_call otherwise). Brings the states back to
// their defaults and clears the back buffer.
Result reset(Device& device, const PresentParameters& present);

Result set_fvf(Device& device, uint32_t fvf);
Result set_render_state(Device& device, uint32_t state, uint32_t value);
Result set_texture_stage_state(Device& device, int stage, uint32_t state, uint32_t value);
Result set_sampler_state(Device& device, int sampler, uint32_t state, uint32_t value);
Result set_texture(Device& device, int stage, TextureId texture);

// Textures of the given size (each side 1 .. the maximum) and 1 .. kMaxLevels levels; the
// texels start as 0.
Result create_texture(Device& device, int width, int height, int levels, Format format,
                      TextureId& texture);
void release_texture(Device& device, TextureId texture);
int texture_count(const Device& device);
const Texture* find_texture(const Device& device, TextureId texture);

// A system-memory surface, cleared to 0.
Result create_offscreen_surface(int width, int height, Format format, Surface& surface);
// The device's surface update: the surface's size must equal the level's size.
Result update_surface(Device& device, const Surface& source, TextureId texture, int level);
// The D3DX surface loader onto one level (same size): pixels equal to colour_key become 0, then
// the level's format is applied, with error-diffusion dither when asked.
Result load_surface_from_surface(Device& device, const Surface& source, TextureId texture,
                                 int level, uint32_t colour_key, bool dither);

// Assembles and creates a pixel shader from its source. A failure leaves the assembler's message
// in `error`.
Result create_pixel_shader(Device& device, const std::string& source, ShaderId& shader,
                           std::string& error);
void release_pixel_shader(Device& device, ShaderId shader);
Result set_pixel_shader(Device& device, ShaderId shader);
Result set_pixel_shader_constant_f(Device& device, int first, const float* values, int count);

Result clear(Device& device, uint32_t argb);
Result begin_scene(Device& device);
Result end_scene(Device& device);

// A strip of primitive_count triangles from vertices of `stride` bytes in user memory (the FVF
// must be XYZRHW | DIFFUSE | TEX4).
Result draw_triangle_strip_up(Device& device, int primitive_count, const void* vertices,
                              int stride);

// Copies the back buffer into a system-memory surface of the same size.
Result get_render_target_data(const Device& device, Surface& destination);

}  // namespace mv::render
