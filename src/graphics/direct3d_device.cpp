/*
 * Brings the Direct3D device up and takes it down again, leaving what it makes in the shared
 * RenderState. init_direct3d runs in a fixed order: the settings, which later steps read, then the
 * device, the capability report, the device states with two fixed textures, the off-screen surface
 * and last the shaders. Once the device exists, a failing step hands over to release_direct3d, so
 * no half-built device stays behind. The graphics state's Direct3D mode is switched on after the
 * last step has succeeded. setup_device_state also serves the per-frame pass, which calls it after
 * a device reset.
 */
#include "graphics/direct3d_device.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "common/text_format.h"
#include "core/engine.h"
#include "core/logs.h"
#include "files/engine_settings.h"
#include "files/load_file.h"
#include "graphics/direct3d_texts.h"
#include "graphics/graphics_state.h"
#include "graphics/picture.h"
#include "graphics/render_state.h"
#include "graphics/texture_objects.h"

namespace mv {
namespace {

using render::Result;

void box(Engine& engine, const char* caption, const std::string& text) {
  engine.platform.dialogs->message_box({.caption = caption, .text = text});
}

void log_line(Engine& engine, const char* text) { write_info_line(engine, "", "%s", text); }

void log_failure(Engine& engine, Result result, const char* text) {
  if (result != Result::ok) log_line(engine, text);
}

uint32_t filter_of(uint8_t setting) {
  switch (setting) {
    case 1: return render::filter_linear;
    case 2: return render::filter_anisotropic;
    default: return render::filter_point;
  }
}

// Copies the settings into RenderState once, at start-up. It has to run before create_device,
// which reads skip_hardware, and before setup_device_state, which reads the filters; a device
// reset reuses the copied values.
void take_settings(Engine& engine) {
  const EngineSettings& s = *engine.settings;
  RenderState& r = *engine.render;
  r.skip_hardware = s.device_creation != 0;
  r.textures_16bit = s.textures_16bit != 0;
  r.dither = s.texture_dither != 0;
  r.size_limit = s.texture_size_limit == 1 ? 1024 : (s.texture_size_limit == 2 ? 256 : 0);
  r.mag_filter = filter_of(s.sampler_a);
  r.min_filter = filter_of(s.sampler_b);
  r.mipmaps = s.texture_creation != 0;
}

// Walks the modes once per format, so the log is grouped by format and the numbering restarts at 0
// in each group. Modes in a format outside the list are passed over.
void log_display_modes(Engine& engine) {
  const render::Format formats[] = {render::Format::x8r8g8b8, render::Format::a8r8g8b8,
                                    render::Format::a2b10g10r10, render::Format::x1r5g5b5,
                                    render::Format::a1r5g5b5, render::Format::r5g6b5};
  for (render::Format f : formats) {
    int index = 0;
    for (const render::DisplayMode& m : engine.render->adapter.modes) {
      if (m.format != f) continue;
      write_info_line(engine, "", "[%3d]%4dx%4d (%dHz) %s", index++, m.width, m.height,
                      m.refresh_rate, render::format_name(f));
    }
  }
  log_line(engine, d3d_text::kDxModesDone);
}

// Tries the kinds of vertex processing in table order and keeps the first device that succeeds.
// Hardware skipped by the settings takes the failure path too, so its failure line is logged.
// Software has to stay last, since its failure is the one that raises the box before the loop ends
// with false.
bool create_device(Engine& engine) {
  RenderState& r = *engine.render;
  struct Try {
    render::VertexProcessing processing;
    const char* ok;
    const char* failed;
  };
  const Try tries[] = {
      {render::VertexProcessing::hardware, d3d_text::kDxHardwareOk, d3d_text::kDxHardwareFailed},
      {render::VertexProcessing::mixed, d3d_text::kDxMixedOk, d3d_text::kDxMixedFailed},
      {render::VertexProcessing::software, d3d_text::kDxSoftwareOk, d3d_text::kDxSoftwareFailed},
  };
  for (const Try& t : tries) {
    const bool skipped = t.processing == render::VertexProcessing::hardware && r.skip_hardware;
    if (!skipped && render::create_device(r.adapter, t.processing, r.present, r.device) == Result::ok) {
      log_line(engine, t.ok);
      return true;
    }
    if (t.processing == render::VertexProcessing::software) {
      box(engine, "", d3d_text::kDxSoftwareFailedBox);
    }
    log_line(engine, t.failed);
  }
  return false;
}

bool make_offscreen(Engine& engine) {
  RenderState& r = *engine.render;
  if (render::create_offscreen_surface(kCaptureWidth, kCaptureHeight, render::Format::a8r8g8b8,
                                       r.offscreen) != Result::ok) {
    box(engine, d3d_text::kErrorCaption, d3d_text::kOffscreenFailed);
    return false;
  }
  // capture_into refuses to read back until this is set, so it is raised once the surface exists.
  r.offscreen_made = true;
  return true;
}

// The game's mvbin\mvs.mbn, or the engine's own sources when the game has none.
bool load_shader_sources(Engine& engine) {
  RenderState& r = *engine.render;
  FileRecord file;
  const int loaded = load_file(engine, file, "mvbin\\mvs.mbn", false, true);
  if (loaded == -1) {
    for (size_t i = 0; i < r.shader_sources.size(); i++) {
      r.shader_sources[i] = std::string(render::default_shader_sources()[i]);
    }
    r.default_shaders = true;
    write_info_line(engine, "", "mvbin\\mvs.mbn not found: the engine's own shaders are used");
    return true;
  }
  if (loaded != 0) return false;  // the file layer has reported
  if (!split_shader_file(file.data, r.shader_sources)) {
    box(engine, "", d3d_text::kShaderFileFailed);
    return false;
  }
  return true;
}

// An id of 0 marks an empty slot. Zeroing after the release lets this run twice: after a shader
// error create_shaders calls it, and then init_direct3d reaches it again through release_direct3d.
void release_shaders(RenderState& r) {
  for (render::ShaderId& s : r.shaders) {
    if (s != 0 && r.device) render::release_pixel_shader(*r.device, s);
    s = 0;
  }
}

bool create_shaders(Engine& engine) {
  RenderState& r = *engine.render;
  for (size_t i = 0; i < r.shaders.size(); i++) {
    std::string error;
    if (render::create_pixel_shader(*r.device, r.shader_sources[i], r.shaders[i], error) !=
        Result::ok) {
      const FormatArg args[] = {static_cast<int>(i), error};
      const std::string text = format_text("Shader Assemble Error. \r\nNo=[%d] ErrMsg=[%s]", args);
      write_info_line(engine, "", "%s", text.c_str());
      box(engine, "", text);
      // Slots before the failing one already hold shaders: if number 4 fails, 0 to 3 are released
      // here.
      release_shaders(r);
      return false;
    }
  }
  return true;
}

// A 1-level texture from a PNG of the data; a game without the file gets one texel of
// `plain`. -1 after the file layer's report of a file that cannot be read.
int load_fixed_texture(Engine& engine, const char* name, const char* failure, uint32_t plain,
                       render::TextureId& id) {
  RenderState& r = *engine.render;
  id = 0;
  FileRecord file;
  Picture picture;
  const int loaded = load_file(engine, file, name, false, true);
  if (loaded == -1) {
    write_info_line(engine, "", "%s not found: a plain texture is used", name);
    picture.pixels.assign(8, 0);
    std::memcpy(picture.pixels.data(), &plain, 4);
  } else if (loaded != 0) {
    return -1;
  }
  render::Surface surface;
  // The order matters: decoding supplies the width and height that the two create calls use, and a
  // failed step skips the rest.
  if ((loaded == 0 && decode_png(engine, file.data, name, picture) != 0) ||
      render::create_texture(*r.device, picture.width, picture.height, 1, r.texture_format(), id) !=
          Result::ok ||
      render::create_offscreen_surface(picture.width, picture.height, render::Format::a8r8g8b8,
                                       surface) != Result::ok) {
    if (id != 0) render::release_texture(*r.device, id);
    id = 0;
    box(engine, "", failure);
    // Returns 0 although the texture is missing: after the box, the caller carries on with id 0.
    return 0;
  }
  std::memcpy(surface.pixels.data(), picture.pixels.data(), surface.pixels.size() * 4);
  render::load_surface_from_surface(*r.device, surface, id, 0, 0x00808080, false);
  return 0;
}

}  // namespace

bool split_shader_file(std::span<const uint8_t> bytes,
                       std::array<std::string, render::kShaderSlots>& texts) {
  constexpr size_t kTotal = size_t{render::kShaderSlots} * render::kShaderSlotBytes;
  std::vector<uint8_t> out(kTotal + 1);  // one more: a longer stream must not pass
  uLongf size = static_cast<uLongf>(out.size());
  const int z = uncompress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
  // uncompress takes size as the capacity and replaces it with the inflated length. A stream that
  // is too short still returns Z_OK, so the length must be compared as well.
  if (z != Z_OK || size != kTotal) return false;
  for (size_t i = 0; i < texts.size(); i++) {
    const char* slot = reinterpret_cast<const char*>(out.data() + i * render::kShaderSlotBytes);
    // The bound keeps a slot without a zero byte from running into the next one; with slots of
    // 1024 bytes such a text is cut to 1023 characters.
    texts[i].assign(slot, strnlen(slot, render::kShaderSlotBytes - 1));
  }
  return true;
}

// Also called by recover_lost_device, which releases r.white and r.black beforehand. That is
// required, as load_fixed_texture overwrites both ids without releasing what they named.
int setup_device_state(Engine& engine) {
  RenderState& r = *engine.render;
  render::Device& d = *r.device;
  log_failure(engine, render::set_fvf(d, render::kFvfXyzrhwDiffuseTex4), "D3D SetFVF Error.");
  // Depth testing is off, so the never comparison rejects no pixels; turning on rs_z_enable alone
  // would make it reject them all.
  const struct {
    uint32_t state, value;
    const char* error;
  } states[] = {
      {render::rs_cull_mode, render::kCullNone, "D3DRS_CULLMODE Error."},
      {render::rs_z_enable, 0, "D3DRS_ZENABLE Error."},
      {render::rs_z_write_enable, 1, "D3DRS_ZWRITEENABLE Error."},
      {render::rs_z_func, render::kCmpNever, "D3DRS_ZFUNC Error."},
      {render::rs_lighting, 0, "D3DRS_LIGHTING Error."},
      {render::rs_alpha_blend_enable, 1, "D3DRS_ALPHABLENDENABLE Error."},
      {render::rs_dither_enable, 0, "D3DRS_DITHERENABLE Error."},
  };
  for (const auto& s : states) log_failure(engine, render::set_render_state(d, s.state, s.value), s.error);
  for (int stage = 0; stage < 3; stage++) {
    log_failure(engine, render::set_sampler_state(d, stage, render::ss_mag_filter, r.mag_filter),
                "D3DSAMP_MAGFILTER Error.");
    log_failure(engine, render::set_sampler_state(d, stage, render::ss_min_filter, r.min_filter),
                "D3DSAMP_MINFILTER Error.");
    log_failure(engine, render::set_sampler_state(d, stage, render::ss_mip_filter, render::filter_linear),
                "D3DSAMP_MIPFILTER Error.");
  }
  // bake refuses to draw while this is false, which it is from the start of a device reset until
  // this point.
  r.back_buffer = true;
  log_failure(engine, render::set_sampler_state(d, 0, render::ss_address_u, render::address_clamp),
              "D3DSAMP_ADDRESSU Error.");
  log_failure(engine, render::set_sampler_state(d, 0, render::ss_address_v, render::address_clamp),
              "D3DSAMP_ADDRESSV Error.");
  // The state takes a 32-bit word, so the float is passed as its bit pattern: sign set, exponent
  // 125 for a factor of 1/4 and significand 1.2, giving -0.3.
  render::set_sampler_state(d, 0, render::ss_mip_lod_bias, 0xBE99999A);  // -0.3
  log_line(engine, d3d_text::kDeviceStateDone);
  if (load_fixed_texture(engine, "cgsys\\white.png", "WHITETEXBUF ERROR.", 0xFFFFFFFF, r.white) != 0 ||
      load_fixed_texture(engine, "cgsys\\black.png", "BLACKTEXBUF ERROR.", 0xFF000000, r.black) != 0) {
    return -1;
  }
  return 0;
}

int init_direct3d(Engine& engine) {
  RenderState& r = *engine.render;
  take_settings(engine);
  log_line(engine, d3d_text::kDxObjectMade);
  if (r.adapter.current.format == render::Format::unknown) {
    box(engine, "", d3d_text::kDxModeFailed);
    log_line(engine, d3d_text::kDxModeFailed);
    return -1;
  }
  log_display_modes(engine);
  // Kept in RenderState because recover_lost_device passes the same parameters to reset.
  r.present = {};
  if (!create_device(engine)) return -1;
  log_line(engine, d3d_text::kDxInitDone);
  if (write_device_report(engine) != 0) {
    release_direct3d(engine);
    return -1;
  }
  log_line(engine, d3d_text::kDxVgaDone);
  if (setup_device_state(engine) != 0 || !make_offscreen(engine)) {
    release_direct3d(engine);
    return -1;
  }
  log_line(engine, d3d_text::kInitDone);
  if (!load_shader_sources(engine) || !create_shaders(engine)) {
    release_direct3d(engine);
    return -1;
  }
  engine.graphics->direct3d_mode = true;
  return 0;
}

// Returns at once when there is no device, so a second call does nothing. Shaders and textures go
// first because releasing them needs the device, which is given up after them.
void release_direct3d(Engine& engine) {
  RenderState* r = engine.render.get();
  if (r == nullptr || !r->device) return;
  release_shaders(*r);
  for (render::TextureId* t : {&r->white, &r->black}) {
    render::release_texture(*r->device, *t);
    *t = 0;
  }
  r->offscreen_made = false;
  r->back_buffer = false;
  r->device.reset();
  if (engine.graphics) engine.graphics->direct3d_mode = false;
}

}  // namespace mv
