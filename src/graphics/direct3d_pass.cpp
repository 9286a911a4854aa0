#include "graphics/direct3d_pass.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/engine.h"
#include "core/logs.h"
#include "graphics/direct3d_device.h"
#include "graphics/display_object.h"
#include "graphics/graphics_state.h"
#include "graphics/render_state.h"
#include "graphics/texture_objects.h"

namespace mv {
namespace {

using render::Result;

void log_line(Engine& engine, const char* text) { write_info_line(engine, "", "%s", text); }

void recover_lost_device(Engine& engine) {
  RenderState& r = *engine.render;
  Node* root = engine.graphics->windows[0].root;
  while (render::test_cooperative_level(*r.device) == Result::device_not_reset) {
    log_line(engine, "DeviceReset.");
    r.back_buffer = false;
    for (render::TextureId* t : {&r.white, &r.black}) {
      render::release_texture(*r.device, *t);
      *t = 0;
    }
    for_each_texture_object(engine, root, kReleaseTextures);
    if (render::reset(*r.device, r.present) != Result::ok) {
      log_line(engine, "Reset Error.");
      return;  // tried again next frame rather than spinning here
    }
    setup_device_state(engine);
    for_each_texture_object(engine, root, kRemakeTextures);
    log_line(engine, "DeviceReset End.");
  }
}

// The sprite a rule or overlay path names, or null. False when the path is malformed.
bool named_sprite(Engine& engine, const std::string& name, const DisplayObject*& object) {
  object = nullptr;
  if (name.empty()) return true;
  ObjectTree& tree = engine.trees.display;
  std::string path;
  if (normalise_path(engine, name, tree.current_group, false, path) < 0) return false;
  Node* container = resolve_container(engine, path, tree.root);
  if (container != nullptr) {
    object = display_object(find_named_child(engine, container, last_component(path), kNodeObject));
  }
  return true;
}

// Child layers first, then each visible texture object in child order. A texture object without
// pixels, or a malformed rule or overlay path, ends this layer's walk.
void draw_layer(Engine& engine, Node* layer) {
  for (Node* child = layer->first_child; child != nullptr; child = child->next_sibling) {
    if (child->kind == kNodeGroup) draw_layer(engine, child);
    const DisplayObject* o = display_object(child);
    if (o == nullptr || o->texture_mode == 0 || o->visible == 0 || o->alpha == 0) continue;
    if (o->pixels.empty()) return;
    const DisplayObject* rule = nullptr;
    const DisplayObject* overlay = nullptr;
    if (!named_sprite(engine, o->rule_name, rule) || !named_sprite(engine, o->overlay_name, overlay)) {
      return;
    }
    draw_texture_object(engine, *o, rule, overlay, true, o->blend_mode);
  }
}

// The target read back into a picture of width x height (rows of width pixels); a smaller
// picture takes the part that fits. False when nothing was read.
bool capture_into(Engine& engine, uint8_t* picture, int32_t width, int32_t height) {
  RenderState& r = *engine.render;
  if (!r.offscreen_made) {
    log_line(engine, "MV_OffSuf Error.");
    return false;
  }
  if (render::get_render_target_data(*r.device, r.offscreen) != Result::ok) return false;
  const int32_t w = std::min(width, kCaptureWidth);
  const int32_t h = std::min(height, kCaptureHeight);
  for (int32_t y = 0; y < h; y++) {
    std::memcpy(picture + static_cast<size_t>(y) * static_cast<size_t>(width) * 4,
                &r.offscreen.pixels[static_cast<size_t>(y) * static_cast<size_t>(kCaptureWidth)],
                static_cast<size_t>(w) * 4);
  }
  return true;
}

// The capture layer's background taken from the target; the whole layer is composed again over
// it. Where the layer is wider or taller than the target the background is transparent black.
void capture_background(Engine& engine, Node* layer) {
  GraphicsState& g = *engine.graphics;
  const DisplayObject* o = display_object(layer);
  if (o == nullptr || o->pixels.empty()) return;
  const size_t bytes = static_cast<size_t>(o->width) * static_cast<size_t>(o->height) * 4;
  try {
    g.captured.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    g.captured.clear();
    write_info_line(engine, "", "the capture layer's picture (%d x %d) does not fit in memory",
                    o->width, o->height);
    return;
  }
  g.captured_width = o->width;
  if (!capture_into(engine, g.captured.data(), o->width, o->height)) {
    g.captured.clear();
  }
  mark_self_dirty(layer);
}

bool have_device(Engine& engine) {
  if (engine.render && engine.render->device) return true;
  log_line(engine, "MV_D3DDevice Error.");
  return false;
}

}  // namespace

void direct3d_pass(Engine& engine) {
  GraphicsState& g = *engine.graphics;
  if (g.capture_layer == nullptr || !have_device(engine)) return;
  RenderState& r = *engine.render;
  recover_lost_device(engine);
  if (render::clear(*r.device, 0xFF000000) != Result::ok) log_line(engine, "D3D Clear Error.");
  if (render::begin_scene(*r.device) != Result::ok) log_line(engine, "D3D BeginScene Error.");
  if (g.windows[0].root != nullptr) draw_layer(engine, g.windows[0].root);
  if (render::end_scene(*r.device) != Result::ok) log_line(engine, "D3D EndScene Error.");
  capture_background(engine, g.capture_layer);
}

int bake(Engine& engine, Node* node) {
  DisplayObject* o = display_object(node);
  if (o == nullptr || !have_device(engine)) return 0;
  RenderState& r = *engine.render;
  if (!r.back_buffer) {
    log_line(engine, "m_pBackBuffer Error.");
    return 0;
  }
  render::clear(*r.device, 0xFF000000);
  render::begin_scene(*r.device);
  draw_texture_object(engine, *o, nullptr, nullptr, true, o->blend_mode);
  render::end_scene(*r.device);
  if (!allocate_object_pixels(engine, *o, kCaptureWidth, kCaptureHeight, "")) return -1;
  mark_dirty_in_parents(node);
  capture_into(engine, o->pixels.data(), o->width, o->height);
  return 0;
}

}  // namespace mv
