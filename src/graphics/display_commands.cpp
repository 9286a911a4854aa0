// GRAPHIC_SET and GRAPHIC_DELETE.
#include "graphics/display_commands.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "catalog/command_catalog.h"
#include "core/logs.h"
#include "graphics/compose.h"
#include "graphics/direct3d_pass.h"
#include "graphics/display_object.h"
#include "graphics/field_update.h"
#include "graphics/picture.h"
#include "graphics/texture_objects.h"
#include "script/arguments.h"
#include "core/errors.h"
#include "core/engine.h"
#include "script/script_state.h"
#include "graphics/graphics_state.h"

namespace mv {

namespace {

namespace id = graphic_set_arg;

// レイヤ画像とマスクレイヤ画像のサイズが異なります。
constexpr const char kMaskSizeMessage[] =
    "\x83\x8C\x83" "C\x83\x84\x89\xE6\x91\x9C\x82\xC6\x83}\x83X\x83N\x83\x8C\x83" "C\x83\x84\x89"
    "\xE6\x91\x9C\x82\xCC\x83T\x83" "C\x83Y\x82\xAA\x88\xD9\x82\xC8\x82\xE8\x82\xDC\x82\xB7\x81"
    "B";

// Alpha, rule progress, tone level and overlay level share this range. Its top value, 256, does
// not fit a byte, so a field updated with it must be at least 16 bits wide.
constexpr FieldBounds kOpacity{0, 256};
constexpr FieldBounds kToneColour{0, 16777216};
constexpr FieldBounds kFlag{0, 1};
constexpr FieldBounds kOrderKey{1, std::numeric_limits<int64_t>::max()};
// Keeps x + width and y + height inside 64 bits wherever rectangles are computed.
constexpr int64_t kPositionLimit = int64_t{1} << 62;
constexpr FieldBounds kPosition{-kPositionLimit, kPositionLimit};

// Copied byte by byte into a pixel: on a little-endian machine it lands as 00 00 00 FF, which is
// zero blue, green and red with full alpha.
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr int32_t kDefaultTileSide = 256;

// Working state of one GRAPHIC_SET, handed from step to step. The node stays null until it is
// found or created, and o is filled in after that, so steps that use o must run later. The changed
// flag gathers over the steps and decides at the end of run_set whether the scene is redrawn.
struct SetCommand {
  Engine& engine;
  const DecodedArguments& args;
  Node* node = nullptr;
  DisplayObject* o = nullptr;
  bool is_layer = false;
  bool changed = false;

  bool given(int i) const { return args.given(i); }
  const ArgumentSlot& arg(int i) const { return args.of(i); }

  // The field updated by the argument's operator within the bounds; true when it changed.
  template <class T>
  bool update(int i, T& field, FieldBounds bounds) {
    if (!given(i)) {
      return false;
    }
    // The operator works in 64 bits and the result is then narrowed to the field's type, so the
    // bounds passed in must fit T, as 0..256 fits the int16_t alpha.
    const T next = static_cast<T>(
        update_field(static_cast<int64_t>(field), arg(i).operator_kind, arg(i).number, bounds));
    return store(field, next);
  }
  // The field set to the argument's value whatever its operator.
  template <class T>
  bool set_directly(int i, T& field) {
    return given(i) && store(field, static_cast<T>(arg(i).number));
  }
  template <class T>
  bool store(T& field, T next) {
    // Writing the value a field already has does not count as a change, so a script that repeats
    // the same setting causes no redraw through this path.
    if (next == field) {
      return false;
    }
    field = next;
    changed = true;
    return true;
  }
};

std::string_view text_of(const DecodedArguments& args, int i) {
  return args.given(i) ? std::string_view(args.of(i).text) : std::string_view();
}

// For a sprite path: the node and its record, or (0 with no node) nothing to do.
int create_sprite(SetCommand& c, const std::string& path, bool has_key, int64_t key) {
  Engine& engine = c.engine;
  // With neither a picture nor a sprite to share there is nothing to create. Unless the option
  // makes this an error, c.node stays null and run_set ends with success.
  if (!c.given(id::file) && !c.given(id::share)) {
    if (engine.script->flow.option_switches[kOptionMissingSpriteIsError] != 0) {
      report_in_script(engine, kErrMissingSprite, 1, {command_name(engine), path});
      return -1;
    }
    return 0;
  }
  if (!has_key) {
    report_in_script(engine, kErrNoOrderKey, 1, {command_name(engine)});
    return -1;
  }
  std::shared_ptr<DisplayObject> shared;
  // A picture argument wins over a share argument: when both are given, the share is not looked up
  // and the sprite gets an object of its own.
  if (!c.given(id::file)) {
    std::string_view share = text_of(c.args, id::share);
    if (share.empty()) {
      return -1;
    }
    // Found before the node is made, so that a failure leaves no sprite without a record.
    Node* source = nullptr;
    std::string source_path;
    // Success here does not mean the source exists: a missing one gives 0 with a null node. The
    // path may also name a layer, which the kind check below turns away.
    if (find_display_node(engine, share, source, source_path) != 0) {
      return -1;
    }
    shared = source != nullptr && source->kind == kNodeObject ? shared_display_object(source)
                                                              : nullptr;
    if (shared == nullptr) {
      report_in_script(engine, kErrShareMissing, 1, {command_name(engine), share});
      return -1;
    }
  }
  Node* node = create_node_at(engine, path, engine.trees.display.root, kNodeObject, key);
  if (node == nullptr) {
    return -1;
  }
  // Sharing hangs the same object under both nodes, so position, opacity and picture are common to
  // them and a later change through one applies to the other.
  const bool made = shared != nullptr ? share_display_object(engine, node, shared)
                                      : create_display_object(engine, node) != nullptr;
  if (!made) {
    unlink(node);
    free_node(engine.trees.store, node);
    return -1;
  }
  // A sprite that shows a shared picture is new on screen even without a picture argument.
  c.changed = shared != nullptr;
  c.node = node;
  return 0;
}

// Replaces the sprite's picture. Layers are refused because their pixels are composed from their
// children.
int load_picture_argument(SetCommand& c) {
  if (!c.given(id::file)) {
    return 0;
  }
  if (c.is_layer) {
    report_in_script(c.engine, kErrLayerTakesNoPicture, 1, {command_name(c.engine)});
    return -1;
  }
  // Marked while the object still has its old size, so that the area of the old picture is
  // recomposed. The mark at the end of run_set covers the new one.
  mark_dirty_in_parents(c.node);
  Picture picture;
  // Loading goes into a local picture, so a failure leaves the object's pixels and size as they
  // were; it also halts the engine.
  if (load_picture(c.engine, picture, c.arg(id::file).text) != 0) {
    c.engine.flags.halted = true;
    return -1;
  }
  DisplayObject& o = *c.o;
  o.pixels = std::move(picture.pixels);
  o.width = picture.width;
  o.height = picture.height;
  o.alpha_channel = picture.alpha_channel ? 1 : 0;
  o.gif_frames = {};
  c.changed = true;
  return 0;
}

// Turns another sprite's picture into this object's alpha channel. It runs after the picture is
// loaded, so a picture and a mask given in one command combine. A mask that is missing or has no
// pixels, or a target without pixels, is passed over as success.
int apply_mask(SetCommand& c) {
  if (!c.given(id::mask)) {
    return 0;
  }
  Node* mask_node = nullptr;
  std::string mask_path;
  if (find_display_node(c.engine, c.arg(id::mask).text, mask_node, mask_path) != 0) {
    return -1;
  }
  const DisplayObject* mask = mask_node != nullptr && mask_node->kind == kNodeObject
                                  ? display_object(mask_node)
                                  : nullptr;
  DisplayObject& o = *c.o;
  if (mask == nullptr || mask->pixels.empty() || o.pixels.empty()) {
    return 0;
  }
  // The copy below walks both buffers with one index, so it needs equal sizes. A mismatch shows a
  // message box and halts the engine.
  if (mask->width != o.width || mask->height != o.height) {
    c.engine.platform.dialogs->message_box({.caption = "", .text = kMaskSizeMessage});
    c.engine.flags.halted = true;
    return -1;
  }
  const size_t count = static_cast<size_t>(o.width) * static_cast<size_t>(o.height);
  for (size_t i = 0; i < count; i++) {
    // The first byte of the mask pixel, blue, becomes the alpha byte. For pixel 2, byte 8 of the
    // mask goes to byte 11 of the target; 0 makes it transparent and 255 opaque.
    o.pixels[i * 4 + 3] = mask->pixels[i * 4];
  }
  o.alpha_channel = 1;
  c.changed = true;  // the picture looks different
  return 0;
}

// Applies x and then y, each with its own operator. Marking has to come before the field is
// written, because the dirty area is taken from the object's current position; the new position is
// marked at the end of run_set.
void move_object(SetCommand& c) {
  int64_t* fields[] = {&c.o->x, &c.o->y};
  const int ids[] = {id::x, id::y};
  for (int k = 0; k < 2; k++) {
    if (!c.given(ids[k])) {
      continue;
    }
    const ArgumentSlot& a = c.arg(ids[k]);
    const int64_t next = update_field(*fields[k], a.operator_kind, a.number, kPosition);
    if (next == *fields[k]) {
      continue;
    }
    // The old area is recomposed too.
    if (c.is_layer) {
      mark_self_dirty(c.node);
    } else {
      mark_dirty_in_parents(c.node);
    }
    *fields[k] = next;
    c.changed = true;
  }
}

// Width and height are applied one after the other, each with a new buffer. Going from 100x50 to
// 200x80 passes through 200x50. A layer that run_set has just created comes through here too,
// since its size arguments are still given.
int resize_layer(SetCommand& c) {
  const int ids[] = {id::width, id::height};
  for (int k = 0; k < 2; k++) {
    if (!c.given(ids[k])) {
      continue;
    }
    DisplayObject& o = *c.o;
    // Marked before the resize for the old area and again after it for the new one.
    mark_self_dirty(c.node);
    const auto value = static_cast<int32_t>(c.arg(ids[k]).number);
    const int32_t width = k == 0 ? value : o.width;
    const int32_t height = k == 1 ? value : o.height;
    if (!resize_layer_pixels(c.engine, o, width, height)) {
      return -1;
    }
    mark_self_dirty(c.node);
    // The new buffer starts out transparent, so the children are composed into it again at once.
    if (compose_layer(c.engine, c.node, true) != 0) {
      return -1;
    }
  }
  return 0;
}

// A new canvas size for a sprite: the old picture's top-left part on opaque black.
int resize_canvas(SetCommand& c) {
  // Runs after the picture argument, so the picture placed on the canvas is the one loaded by this
  // same command. Both sizes must be given, since neither is filled in from the picture.
  if (!c.given(id::width) && !c.given(id::height)) {
    return 0;
  }
  Engine& engine = c.engine;
  if (!c.given(id::file)) {
    report_in_script(engine, kErrCanvasNeedsPicture, 1, {command_name(engine)});
    return -1;
  }
  if (!c.given(id::width) || !c.given(id::height)) {
    report_in_script(engine, kErrCanvasNeedsBoth, 1, {command_name(engine)});
    return -1;
  }
  DisplayObject& o = *c.o;
  mark_dirty_in_parents(c.node);
  // A temporary object that only carries the new buffer and its size. Just these are moved over
  // below, so the sprite keeps its position, opacity and other settings.
  DisplayObject canvas;
  if (!allocate_object_pixels(engine, canvas, static_cast<int32_t>(c.arg(id::width).number),
                              static_cast<int32_t>(c.arg(id::height).number), "")) {
    o.pixels = {};
    return -1;
  }
  const size_t count = static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height);
  for (size_t i = 0; i < count; i++) {
    std::memcpy(&canvas.pixels[i * 4], &kOpaqueBlack, 4);
  }
  if (!o.pixels.empty()) {
    // Copies the overlap row by row because the strides differ. A 300x200 picture on a 200x400
    // canvas gives 200 rows of 800 bytes, read 1200 bytes apart; rows 200 to 399 stay black.
    const int32_t w = std::min(o.width, canvas.width);
    const int32_t h = std::min(o.height, canvas.height);
    for (int32_t y = 0; y < h; y++) {
      std::memcpy(&canvas.pixels[static_cast<size_t>(y) * canvas.width * 4],
                  &o.pixels[static_cast<size_t>(y) * o.width * 4], static_cast<size_t>(w) * 4);
    }
  }
  o.pixels = std::move(canvas.pixels);
  o.width = canvas.width;
  o.height = canvas.height;
  mark_dirty_in_parents(c.node);
  return 0;
}

int request_textures(SetCommand& c) {
  Engine& engine = c.engine;
  // Any value other than 1 is ignored, as is the whole request outside Direct3D mode.
  if (!c.given(id::texture) || c.arg(id::texture).number != 1 || !engine.graphics->direct3d_mode) {
    return 0;
  }
  DisplayObject& o = *c.o;
  o.texture_mode = 1;
  // The script counts from 1 and make_textures is given a value from 0: an argument of 3 passes 2,
  // and leaving it out passes 0.
  const int mip = static_cast<int>((c.given(id::mip) ? c.arg(id::mip).number : 1) - 1);
  const auto limit = [&c](int i) {
    return c.given(i) ? static_cast<int32_t>(c.arg(i).number) : kDefaultTileSide;
  };
  c.changed = true;
  return make_textures(engine, o, mip, limit(id::tile_width), limit(id::tile_height));
}

int set_capture_and_bake(SetCommand& c) {
  GraphicsState& g = *c.engine.graphics;
  if (c.given(id::capture)) {
    const int64_t v = c.arg(id::capture).number;
    // 1 makes this node the capture layer, 0 clears the capture layer whichever node holds it, and
    // other values leave it alone.
    Node* layer = v == 1 ? c.node : v == 0 ? nullptr : g.capture_layer;
    if (layer != g.capture_layer) {
      g.captured.clear();  // another layer's picture until the next pass captures
    }
    g.capture_layer = layer;
  }
  // Giving the argument is enough to bake; its value is not looked at.
  return c.given(id::bake) ? bake(c.engine, c.node) : 0;
}

void update_angle(SetCommand& c, int i, float& angle) {
  if (!c.given(i)) {
    return;
  }
  // The operator works on the whole-number value.
  const int64_t next =
      update_field(static_cast<int64_t>(angle), c.arg(i).operator_kind, c.arg(i).number, kUnbounded);
  c.store(angle, static_cast<float>(next));
}

// These fields are stored in every display mode, whether or not the object has textures. Yaw turns
// about y, pitch about x and roll about z.
void update_texture_fields(SetCommand& c) {
  DisplayObject& o = *c.o;
  c.update(id::tx, o.d3d_x, kUnbounded);
  c.update(id::ty, o.d3d_y, kUnbounded);
  c.update(id::sx, o.d3d_scale_x, kUnbounded);
  c.update(id::sy, o.d3d_scale_y, kUnbounded);
  c.update(id::ox, o.d3d_origin_x, kUnbounded);
  c.update(id::oy, o.d3d_origin_y, kUnbounded);
  update_angle(c, id::yaw, o.d3d_angle_y);
  update_angle(c, id::pitch, o.d3d_angle_x);
  update_angle(c, id::roll, o.d3d_angle_z);
  c.update(id::tone, o.tone_level, kOpacity);
  c.update(id::tint, o.tone_colour, kToneColour);
  if (c.given(id::overlay)) {
    // Cut before comparing, so that giving the same overlong name again does not count as a
    // change.
    c.store(o.overlay_name, cut_display_name(c.arg(id::overlay).text));
  }
  c.update(id::overlay_level, o.overlay_level, kOpacity);
  c.update(id::effect, o.effect_flag, kFlag);
  // Written without touching the changed flag: nothing draws this value, so it needs no redraw.
  if (c.given(id::tag)) {
    o.stored_value = update_field(o.stored_value, c.arg(id::tag).operator_kind,
                                  c.arg(id::tag).number, kUnbounded);
  }
}

// Finds or creates the node, then applies the arguments in a fixed order. Later steps build on
// earlier ones: the mask and the canvas need the loaded picture. When a step fails, the ones
// before it stay applied.
int run_set(Engine& engine) {
  const DecodedArguments& args = engine.script->arguments;
  ObjectTree& tree = engine.trees.display;
  std::string path;
  const int form = normalise_path(engine, text_of(args, id::path), tree.current_group, false, path);
  if (form < 0) {
    return -1;
  }
  SetCommand c{engine, args};
  c.is_layer = form == 1;
  Node* container = resolve_container(engine, path, tree.root);
  if (container == nullptr) {
    return -1;
  }
  // The kind is part of the search, so a sprite and a layer of the same name are not mistaken for
  // each other.
  c.node = find_named_child(engine, container, last_component(path),
                            c.is_layer ? kNodeGroup : kNodeObject);

  const bool has_key = c.given(id::order);
  int64_t key = 1;
  if (has_key) {
    const ArgumentSlot& a = c.arg(id::order);
    // The operator starts from the node's present key, or from 1 when the node does not exist yet.
    key = update_field(c.node != nullptr ? c.node->order_key : 1, a.operator_kind, a.number,
                       kOrderKey);
    if (c.node != nullptr && set_order_key(c.node, key) != 0) {
      c.changed = true;
    }
  }

  if (c.node == nullptr) {
    if (!c.is_layer) {
      if (create_sprite(c, path, has_key, key) != 0) {
        return -1;
      }
    } else {
      if (c.given(id::file) || c.given(id::share)) {
        report_in_script(engine, kErrLayerTakesNoPicture, 1, {command_name(engine)});
        return -1;
      }
      // A missing layer is created only when width, height and order key are all given. Otherwise
      // the command succeeds without doing anything, where a sprite would report its missing key.
      if (!c.given(id::width) || !c.given(id::height) || !has_key) {
        return 0;
      }
      c.node = create_layer(engine, path, static_cast<int32_t>(c.arg(id::width).number),
                            static_cast<int32_t>(c.arg(id::height).number), key);
      if (c.node == nullptr) {
        return -1;
      }
    }
    if (c.node == nullptr) {
      return 0;
    }
  }
  c.o = display_object(c.node);
  if (c.o == nullptr) {
    return 0;  // a node of the display tree that carries no object
  }
  DisplayObject& o = *c.o;

  if (load_picture_argument(c) != 0 || apply_mask(c) != 0) {
    return -1;
  }
  if (c.given(id::rule)) {
    c.store(o.rule_name, cut_display_name(c.arg(id::rule).text));
  }
  c.set_directly(id::visible, o.visible);
  c.update(id::alpha, o.alpha, kOpacity);
  move_object(c);
  if (c.is_layer ? resize_layer(c) != 0 : resize_canvas(c) != 0) {
    return -1;
  }
  c.update(id::progress, o.rule_progress, kOpacity);
  c.set_directly(id::softness, o.rule_softness);
  c.set_directly(id::blend, o.blend_mode);
  if (request_textures(c) != 0 || set_capture_and_bake(c) != 0) {
    return -1;
  }
  update_texture_fields(c);

  // By now the fields hold their final values, so this marks the new area, while the steps above
  // marked the old one.
  if (c.changed) {
    engine.graphics->scene_changed = true;
    mark_dirty_in_parents(c.node);
  }
  return 0;
}

}  // namespace

// run_set reads the arguments from the script state, so decoding has to succeed first.
int8_t command_graphic_set(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  return static_cast<int8_t>(run_set(engine));
}

int8_t command_graphic_delete(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  Node* node = nullptr;
  std::string path;
  if (find_display_node(engine, text_of(args, graphic_delete_arg::path), node, path) != 0) {
    return -1;
  }
  // Deleting something that does not exist, or a node without an object, counts as success.
  if (node == nullptr || display_object(node) == nullptr) {
    return 0;
  }
  delete_display_node(engine, node);
  return 0;
}

}  // namespace mv
