/*
 * Keeps a Direct3D 9 style device in ordinary memory: its states, textures, shaders and back
 * buffer all live in one Device that the functions here check and change. Textures and shaders are
 * named by one-based ids into the device's lists, with 0 for none, and state setters refuse bad
 * values before storing them. Texels are held as 32-bit ARGB even for A4R4G4B4, whose channels are
 * merely reduced to the sixteen values it can show. After a loss the caller polls
 * test_cooperative_level, releases its textures and then calls reset, which refuses while a
 * texture remains.
 */
#include "platform/render/device.h"

#include <algorithm>
#include <cstring>

#include "platform/render/default_shaders.h"

namespace mv::render {
namespace {

bool valid_size(const Device& d, int width, int height) {
  return width >= 1 && height >= 1 && width <= d.adapter.caps.max_texture_width &&
         height <= d.adapter.caps.max_texture_height;
}

// Counts what the format would take on a card, not what the pixel vectors use: a 256 x 256
// A4R4G4B4 level counts 131072 bytes. Only the level sizes are read, so it works before the pixels
// are allocated.
int64_t texture_bytes(const Texture& t) {
  int64_t bytes = 0;
  const int64_t texel = t.format == Format::a4r4g4b4 ? 2 : 4;
  for (const Surface& s : t.levels) bytes += int64_t{s.width} * s.height * texel;
  return bytes;
}

// Ids are index + 1. The result is null for 0, for an id past the end and for a slot whose texture
// was released.
Texture* texture_of(Device& d, TextureId id) {
  if (id == 0 || id > d.textures.size()) return nullptr;
  return d.textures[id - 1].get();
}

Surface* level_of(Device& d, TextureId id, int level) {
  Texture* t = texture_of(d, id);
  if (!t || level < 0 || level >= static_cast<int>(t->levels.size())) return nullptr;
  return &t->levels[static_cast<size_t>(level)];
}

// Four bits a channel, each nibble repeated: the values an A4R4G4B4 texel reads back as.
uint32_t to_4444(uint32_t argb) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // The low four bits are cut off, not rounded, and n * 17 repeats the nibble: 0x9C gives 9,
    // then 0x99.
    const uint32_t n = ((argb >> shift) & 255) >> 4;
    out |= (n * 17) << shift;
  }
  return out;
}

// Floyd-Steinberg error diffusion to 4 bits a channel.
void dither_to_4444(const Surface& source, Surface& level) {
  const int w = source.width;
  // Two rows of pending error, four channels a pixel, with a spare cell at each end so that the
  // neighbours x - 1 and x + 1 need no bounds check.
  std::vector<int> error(static_cast<size_t>(w + 2) * 2 * 4, 0);
  for (int y = 0; y < source.height; y++) {
    // The rows swap roles by the parity of y: what was `next` on one line is `cur` on the
    // following one. The new `next` still holds the errors of the line already finished, so it is
    // cleared first.
    int* cur = error.data() + static_cast<size_t>(y & 1) * static_cast<size_t>(w + 2) * 4;
    int* next = error.data() + static_cast<size_t>((y + 1) & 1) * static_cast<size_t>(w + 2) * 4;
    std::fill(next, next + static_cast<size_t>(w + 2) * 4, 0);
    for (int x = 0; x < w; x++) {
      const uint32_t p = source.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      uint32_t out = 0;
      for (int k = 0; k < 4; k++) {
        const int shift = 8 * k;
        const size_t at = static_cast<size_t>(x + 1) * 4 + static_cast<size_t>(k);
        // Errors are stored in sixteenths, since the weights 7, 3, 5 and 1 add up to 16; hence the
        // division here. For two neighbouring values of 8, the first gives n = 16 / 17 = 0 and an
        // error of 8, so the second receives 56 / 16 = 3, wants 11 and becomes 19 / 17 = 1, stored
        // as 17.
        const int want = std::clamp(static_cast<int>((p >> shift) & 255) + cur[at] / 16, 0, 255);
        // Adding 8 rounds to the nearest of the sixteen steps of 17, where to_4444 truncates.
        const int n = std::clamp((want + 8) / 17, 0, 15);
        const int e = want - n * 17;
        cur[at + 4] += e * 7;
        next[at - 4] += e * 3;
        next[at] += e * 5;
        next[at + 4] += e;
        out |= static_cast<uint32_t>(n * 17) << shift;
      }
      level.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = out;
    }
  }
}

}  // namespace

const char* format_name(Format format) {
  switch (format) {
    case Format::x8r8g8b8: return "X8R8G8B8";
    case Format::a8r8g8b8: return "A8R8G8B8";
    case Format::a2b10g10r10: return "A2B10G10R10";
    case Format::x1r5g5b5: return "X1R5G5B5";
    case Format::a1r5g5b5: return "A1R5G5B5";
    case Format::r5g6b5: return "R5G6B5";
    case Format::a4r4g4b4: return "A4R4G4B4";
    default: return "UNKNOWN";
  }
}

// The blend bits and texture operation bits given here match what set_render_state and
// set_texture_stage_state accept. Widening one side means widening the other, or callers that
// choose by caps will be refused.
Adapter cpu_adapter() {
  Adapter a;
  a.modes = {{640, 480, 60, Format::x8r8g8b8}, {800, 600, 60, Format::x8r8g8b8},
             {1024, 768, 60, Format::x8r8g8b8}};
  Caps& c = a.caps;
  c.max_texture_width = kDefaultMaxTextureSide;
  c.max_texture_height = kDefaultMaxTextureSide;
  c.max_texture_repeat = 8192;
  c.max_texture_blend_stages = kStages;
  c.max_simultaneous_textures = kStages;
  c.num_simultaneous_rts = 1;
  c.pixel_shader_1x_max_value = 8;
  c.presentation_intervals = 0x80000001;  // immediate, one
  c.primitive_misc_caps = 0x00000010 | 0x00000800;  // cull none, blend op
  c.src_blend_caps = 0x3FF;  // zero .. inverse destination colour
  c.dest_blend_caps = 0x3FF;
  c.texture_caps = 0x00000004 | 0x00004000;  // alpha, mip maps
  c.texture_filter_caps = 0x00000100 | 0x00000200 | 0x00010000 | 0x00020000 | 0x01000000 |
                          0x02000000;  // min/mag point and linear, mip point and linear
  c.texture_address_caps = 0x1 | 0x2 | 0x4;  // wrap, mirror, clamp
  c.fvf_caps = 8;                            // texture coordinate sets
  c.texture_op_caps = 0x1 | 0x2 | 0x4 | 0x8 | 0x8000;  // disable, selects, modulate, blend current alpha
  c.raster_caps = 0x00002000;                            // mip LOD bias
  c.shade_caps = 0x00000008 | 0x00004000;                // Gouraud colour and alpha
  c.vertex_processing_caps = 0;
  c.ps20_caps = 0;
  return a;
}

// The state of a fresh device, used by both create_device and reset so that the two agree. Stage 0
// alone departs from the initial values of the types: it multiplies colours and takes alpha from
// its first argument.
DeviceStates default_device_states() {
  DeviceStates s;
  s.stages[0].colour_op = top_modulate;
  s.stages[0].alpha_op = top_select_arg1;
  return s;
}

// `device` is assigned only on success; a refused call leaves whatever the caller held there. The
// back buffer starts as zeros, which is transparent black.
Result create_device(const Adapter& adapter, VertexProcessing processing,
                     const PresentParameters& present, std::unique_ptr<Device>& device) {
  const bool offered = processing == VertexProcessing::hardware ? adapter.hardware_vertex_processing
                       : processing == VertexProcessing::mixed  ? adapter.mixed_vertex_processing
                                                                : adapter.software_vertex_processing;
  if (!offered) return Result::not_available;
  if (present.back_buffer_width < 1 || present.back_buffer_height < 1 ||
      present.back_buffer_width > 8192 || present.back_buffer_height > 8192) {
    return Result::invalid_call;
  }
  auto d = std::make_unique<Device>();
  d->adapter = adapter;
  d->vertex_processing = processing;
  d->present = present;
  d->states = default_device_states();
  d->back_buffer.width = present.back_buffer_width;
  d->back_buffer.height = present.back_buffer_height;
  d->back_buffer.format = present.back_buffer_format;
  d->back_buffer.pixels.assign(
      static_cast<size_t>(present.back_buffer_width) * static_cast<size_t>(present.back_buffer_height), 0);
  device = std::move(d);
  return Result::ok;
}

// Marks the device lost and closes an open scene, so an end_scene that follows is refused.
// Textures, states and pixels stay as they are until the caller releases and resets them.
void simulate_device_loss(Device& device, bool resettable) {
  device.lost = true;
  device.resettable = resettable;
  device.in_scene = false;
}

// device_lost means wait and ask again; device_not_reset means reset may now be called.
Result test_cooperative_level(const Device& device) {
  if (!device.lost) return Result::ok;
  return device.resettable ? Result::device_not_reset : Result::device_lost;
}

Result reset(Device& device, const PresentParameters& present) {
  if (device.lost && !device.resettable) return Result::device_lost;
  // The caller must release its textures first, as for default pool resources in Direct3D. Shaders
  // are not counted and keep their ids, but the default states no longer select one.
  if (texture_count(device) != 0) return Result::invalid_call;
  device.present = present;
  device.states = default_device_states();
  device.back_buffer.pixels.assign(device.back_buffer.pixels.size(), 0);
  device.lost = false;
  device.resettable = false;
  device.in_scene = false;
  return Result::ok;
}

Result set_fvf(Device& device, uint32_t fvf) {
  device.states.fvf = fvf;
  return Result::ok;
}

Result set_render_state(Device& device, uint32_t state, uint32_t value) {
  RenderStates& r = device.states.render;
  // Shared by the two blend factors: an out-of-range value leaves the field as it was.
  const auto blend = [&](uint32_t& field) {
    if (value < blend_zero || value > blend_inv_dest_colour) return Result::invalid_call;
    field = value;
    return Result::ok;
  };
  switch (state) {
    case rs_z_enable: r.z_enable = value; return Result::ok;
    case rs_z_write_enable: r.z_write_enable = value; return Result::ok;
    case rs_z_func: r.z_func = value; return Result::ok;
    case rs_cull_mode: r.cull_mode = value; return Result::ok;
    case rs_lighting: r.lighting = value; return Result::ok;
    case rs_alpha_blend_enable: r.alpha_blend_enable = value; return Result::ok;
    case rs_dither_enable: r.dither_enable = value; return Result::ok;
    case rs_texture_factor: r.texture_factor = value; return Result::ok;
    case rs_src_blend: return blend(r.src_blend);
    case rs_dest_blend: return blend(r.dest_blend);
    case rs_blend_op:
      if (value < blend_op_add || value > blend_op_max) return Result::invalid_call;
      r.blend_op = value;
      return Result::ok;
    default: return Result::invalid_call;
  }
}

Result set_texture_stage_state(Device& device, int stage, uint32_t state, uint32_t value) {
  if (stage < 0 || stage >= kStages) return Result::invalid_call;
  StageStates& s = device.states.stages[static_cast<size_t>(stage)];
  // Both tests are made up front, and each case below uses the one that fits its state. Only these
  // five operations are taken; an argument must be no greater than ta_tfactor, so larger values
  // are refused.
  const bool op = value == top_disable || value == top_select_arg1 || value == top_select_arg2 ||
                  value == top_modulate || value == top_blend_current_alpha;
  const bool arg = value <= ta_tfactor;
  switch (state) {
    case ts_colour_op: if (!op) return Result::invalid_call; s.colour_op = value; return Result::ok;
    case ts_alpha_op: if (!op) return Result::invalid_call; s.alpha_op = value; return Result::ok;
    case ts_colour_arg1: if (!arg) return Result::invalid_call; s.colour_arg1 = value; return Result::ok;
    case ts_colour_arg2: if (!arg) return Result::invalid_call; s.colour_arg2 = value; return Result::ok;
    case ts_alpha_arg1: if (!arg) return Result::invalid_call; s.alpha_arg1 = value; return Result::ok;
    case ts_alpha_arg2: if (!arg) return Result::invalid_call; s.alpha_arg2 = value; return Result::ok;
    default: return Result::invalid_call;
  }
}

Result set_sampler_state(Device& device, int sampler, uint32_t state, uint32_t value) {
  if (sampler < 0 || sampler >= kSamplers) return Result::invalid_call;
  SamplerStates& s = device.states.samplers[static_cast<size_t>(sampler)];
  const bool filter = value <= filter_anisotropic;
  const bool addr = value >= address_wrap && value <= address_clamp;
  switch (state) {
    case ss_address_u: if (!addr) return Result::invalid_call; s.address_u = value; return Result::ok;
    case ss_address_v: if (!addr) return Result::invalid_call; s.address_v = value; return Result::ok;
    case ss_mag_filter: if (!filter) return Result::invalid_call; s.mag_filter = value; return Result::ok;
    case ss_min_filter: if (!filter) return Result::invalid_call; s.min_filter = value; return Result::ok;
    case ss_mip_filter: if (!filter) return Result::invalid_call; s.mip_filter = value; return Result::ok;
    case ss_mip_lod_bias: {
      float bias;
      // The value carries the bits of a float, as in Direct3D: 0x3F800000 is a bias of 1.0. memcpy
      // reinterprets them without breaking the aliasing rules.
      std::memcpy(&bias, &value, sizeof bias);
      // Only NaN differs from itself. It must be caught here because std::clamp would let it
      // through; infinities end at -16 or 16.
      s.mip_lod_bias = bias == bias ? std::clamp(bias, -16.0f, 16.0f) : 0.0f;
      return Result::ok;
    }
    default: return Result::invalid_call;
  }
}

Result set_texture(Device& device, int stage, TextureId texture) {
  // The limit is the number of samplers, not kStages as for the stage states.
  if (stage < 0 || stage >= kSamplers) return Result::invalid_call;
  if (texture != 0 && !texture_of(device, texture)) return Result::invalid_call;
  device.states.textures[static_cast<size_t>(stage)] = texture;
  return Result::ok;
}

Result create_texture(Device& device, int width, int height, int levels, Format format,
                      TextureId& texture) {
  texture = 0;
  if (!valid_size(device, width, height) || levels < 1 || levels > kMaxLevels ||
      (format != Format::a8r8g8b8 && format != Format::a4r4g4b4)) {
    return Result::invalid_call;
  }
  auto t = std::make_unique<Texture>();
  t->format = format;
  for (int n = 0; n < levels; n++) {
    Surface s;
    // Each level halves the one before and stops at 1: a 256 x 64 texture has a level 7 of 2 x 1,
    // as 64 >> 7 would be 0.
    s.width = std::max(1, width >> n);
    s.height = std::max(1, height >> n);
    s.format = format;
    t->levels.push_back(std::move(s));
  }
  const int64_t bytes = texture_bytes(*t);
  // Checked before the pixels are allocated and before the device changes, so a refused texture
  // costs nothing and `texture` stays 0.
  if (device.texture_memory_used + bytes > device.adapter.texture_memory) return Result::out_of_memory;
  for (Surface& s : t->levels) s.pixels.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
  device.texture_memory_used += bytes;
  // The first released slot is used again, so ids can come back: with the third slot empty the new
  // texture gets id 3. A caller must therefore forget an id once it has released it.
  auto free_slot = std::find(device.textures.begin(), device.textures.end(), nullptr);
  if (free_slot == device.textures.end()) {
    device.textures.push_back(std::move(t));
    texture = static_cast<TextureId>(device.textures.size());
  } else {
    *free_slot = std::move(t);
    texture = static_cast<TextureId>(free_slot - device.textures.begin() + 1);
  }
  return Result::ok;
}

void release_texture(Device& device, TextureId texture) {
  Texture* t = texture_of(device, texture);
  if (!t) return;
  device.texture_memory_used -= texture_bytes(*t);
  // Unbinds the texture from every stage; otherwise a later texture given the same id would appear
  // there without having been set.
  for (TextureId& bound : device.states.textures) {
    if (bound == texture) bound = 0;
  }
  // The slot is emptied but not erased, because erasing would shift the ids of the textures after
  // it.
  device.textures[texture - 1].reset();
}

int texture_count(const Device& device) {
  return static_cast<int>(std::count_if(device.textures.begin(), device.textures.end(),
                                        [](const auto& t) { return t != nullptr; }));
}

// The device keeps ownership; the pointer is good only until the texture is released.
const Texture* find_texture(const Device& device, TextureId texture) {
  if (texture == 0 || texture > device.textures.size()) return nullptr;
  return device.textures[texture - 1].get();
}

// A surface belongs to the caller and to no device, so it takes nothing from texture_memory_used.
Result create_offscreen_surface(int width, int height, Format format, Surface& surface) {
  if (width < 1 || height < 1 || width > 16384 || height > 16384) return Result::invalid_call;
  surface.width = width;
  surface.height = height;
  surface.format = format;
  surface.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  return Result::ok;
}

// Copies a whole level without scaling, so the sizes must match exactly. The pixel counts are
// compared too, because the transform below writes as many texels as the source holds.
Result update_surface(Device& device, const Surface& source, TextureId texture, int level) {
  Surface* l = level_of(device, texture, level);
  if (!l || source.width != l->width || source.height != l->height ||
      source.pixels.size() != l->pixels.size()) {
    return Result::invalid_call;
  }
  if (l->format == Format::a4r4g4b4) {
    std::transform(source.pixels.begin(), source.pixels.end(), l->pixels.begin(), to_4444);
  } else {
    l->pixels = source.pixels;
  }
  return Result::ok;
}

Result load_surface_from_surface(Device& device, const Surface& source, TextureId texture,
                                 int level, uint32_t colour_key, bool dither) {
  Surface* l = level_of(device, texture, level);
  if (!l || source.width != l->width || source.height != l->height ||
      source.pixels.size() != l->pixels.size()) {
    return Result::invalid_call;
  }
  // Keying works on a copy, as the source is the caller's. It also comes before the reduction to
  // four bits, which merges colours: with the key 0xFFFF00FF, a pixel 0xFFF800F8 would reduce to
  // that same value and vanish as well.
  Surface keyed = source;
  for (uint32_t& p : keyed.pixels) {
    // All 32 bits must match, alpha included. A key of 0 changes nothing, since it turns 0 into 0.
    if (p == colour_key) p = 0;
  }
  if (l->format != Format::a4r4g4b4) {
    l->pixels = std::move(keyed.pixels);
  } else if (dither) {
    dither_to_4444(keyed, *l);
  } else {
    std::transform(keyed.pixels.begin(), keyed.pixels.end(), l->pixels.begin(), to_4444);
  }
  return Result::ok;
}

namespace {

// The same code and definitions as one of the engine's own shaders: a game's copy of the tone
// shader with other spacing or comments still takes the compiled span routine.
bool same_program(const PixelShader& a, const PixelShader& b) {
  // The constants matter as much as the code: the engine's rule shaders differ from one another
  // only in the numbers of their def c0 line.
  return a.code == b.code && a.defined_constants == b.defined_constants && a.defined == b.defined &&
         a.samplers == b.samplers && a.texcoords == b.texcoords;
}

// Finds the form by assembling the engine's own sources and comparing programs, so it runs once,
// at creation, and the result is stored in the shader. Slot 9 has the same text as slot 8 and
// needs no test; the rule and overlay shaders come out as general.
ShaderForm form_of(const PixelShader& shader) {
  const auto is = [&](size_t slot) {
    PixelShader own;
    std::string unused;
    return assemble_pixel_shader(default_shader_sources()[slot], own, unused) &&
           same_program(shader, own);
  };
  if (is(0)) return ShaderForm::tone;
  if (is(8)) return ShaderForm::copy;
  return ShaderForm::general;
}

}  // namespace

Result create_pixel_shader(Device& device, const std::string& source, ShaderId& shader,
                           std::string& error) {
  shader = 0;
  auto s = std::make_unique<PixelShader>();
  if (!assemble_pixel_shader(source, *s, error)) return Result::invalid_call;
  s->form = form_of(*s);
  // Shaders are appended and never take over a released slot, so unlike a texture id, a shader id
  // is not given out twice.
  device.shaders.push_back(std::move(s));
  shader = static_cast<ShaderId>(device.shaders.size());
  return Result::ok;
}

void release_pixel_shader(Device& device, ShaderId shader) {
  if (shader == 0 || shader > device.shaders.size()) return;
  // Deselected first, so that the states do not name an empty slot.
  if (device.states.pixel_shader == shader) device.states.pixel_shader = 0;
  device.shaders[shader - 1].reset();
}

// 0 deselects the shader; an id that was released is refused and the current choice stays.
Result set_pixel_shader(Device& device, ShaderId shader) {
  if (shader != 0 && (shader > device.shaders.size() || !device.shaders[shader - 1])) {
    return Result::invalid_call;
  }
  device.states.pixel_shader = shader;
  return Result::ok;
}

// `count` is in registers of four floats: first 1 and count 3 read twelve floats into c1, c2 and
// c3.
Result set_pixel_shader_constant_f(Device& device, int first, const float* values, int count) {
  if (first < 0 || count < 0 || first + count > kShaderConstants) return Result::invalid_call;
  for (int n = 0; n < count; n++) {
    std::copy(values + 4 * n, values + 4 * n + 4,
              device.states.constants[static_cast<size_t>(first + n)].begin());
  }
  return Result::ok;
}

// Fills the whole back buffer, and needs no open scene.
Result clear(Device& device, uint32_t argb) {
  if (device.lost) return Result::ok;  // a lost device ignores drawing
  std::fill(device.back_buffer.pixels.begin(), device.back_buffer.pixels.end(), argb);
  return Result::ok;
}

// Scenes do not nest: a second begin without an end is refused, and so is an end without a begin.
Result begin_scene(Device& device) {
  if (device.in_scene) return Result::invalid_call;
  device.in_scene = true;
  return Result::ok;
}

Result end_scene(Device& device) {
  if (!device.in_scene) return Result::invalid_call;
  device.in_scene = false;
  return Result::ok;
}

// The destination must already have the back buffer's size, for instance from
// create_offscreen_surface. Formats are not compared, and the pixels are copied as they are. A
// lost device answers with the same codes as test_cooperative_level and leaves the destination
// alone.
Result get_render_target_data(const Device& device, Surface& destination) {
  if (device.lost) return device.resettable ? Result::device_not_reset : Result::device_lost;
  if (destination.width != device.back_buffer.width ||
      destination.height != device.back_buffer.height ||
      destination.pixels.size() != device.back_buffer.pixels.size()) {
    return Result::invalid_call;
  }
  destination.pixels = device.back_buffer.pixels;
  return Result::ok;
}

}  // namespace mv::render
