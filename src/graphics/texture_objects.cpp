/*
 * Cuts a display object's 32-bit pixels into tiles and copies each tile into a device texture.
 * make_textures and upload_textures share build_textures: the first plans the tiling and creates
 * the textures, the second refills existing ones by the tiling stored in the object, so it needs
 * an earlier successful make. Each tile goes from cut_tile to fill_levels, which calls halve for
 * the second level. Texture ids lie row by row in the object's textures array, where 0 marks an
 * empty slot.
 */
#include "graphics/texture_objects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/text_format.h"
#include "compositor/jobs.h"
#include "core/engine.h"
#include "core/logs.h"
#include "graphics/compositor_start.h"
#include "graphics/direct3d_texts.h"
#include "graphics/render_state.h"

namespace mv {
namespace {

constexpr uint32_t kTileFill = 0x00808080;  // grey, alpha 0: drawn transparent
constexpr uint32_t kColourKey = 0x00808080;
constexpr char kMakeFailed[] = "MV_PASTESPRITE Error.";

void box(Engine& engine, const char* caption, const std::string& text) {
  engine.platform.dialogs->message_box({.caption = caption, .text = text});
}

struct Tiling {
  int columns = 0;
  int rows = 0;
  std::array<int32_t, kMaxTileSide> widths{};
  std::array<int32_t, kMaxTileSide> heights{};
};

// The textures array has room for 256 tiles: a picture that needs more is told in a box and in
// the information log, with the script line that made it.
void too_many_tiles(Engine& engine, const DisplayObject& o, const Tiling& t) {
  std::string file;
  int32_t line = 0;
  // The location lookup is optional and may also find nothing; the message then goes out without
  // file and line.
  const bool located = engine.errors.current_location != nullptr &&
                       engine.errors.current_location(engine, file, line);
  const std::string where = located ? file + " line " + std::to_string(line) + ": " : "";
  // The first width and height are quoted as the largest because tile_sizes works on a shrinking
  // remainder, so no later tile is bigger.
  const std::string text =
      "TXYNUM Overflow Error.\r\n" + where + "the " + std::to_string(o.width) + " x " +
      std::to_string(o.height) + " texture object needs " + std::to_string(t.columns) + " x " +
      std::to_string(t.rows) + " tiles of at most " + std::to_string(t.widths[0]) + " x " +
      std::to_string(t.heights[0]) + "; 256 is the limit.\r\nGive it larger tiles (tile_width, "
      "tile_height) or a smaller picture.";
  box(engine, "", text);
  write_info_line(engine, "", "%s", text.c_str());
}

// Using up the last tile allowed on a side brings up a box but doesn't stop the plan; a negative
// count does. tile_sizes resets the flag at its start, so the columns' result can't leak into the
// check for the rows.
bool plan_tiles(Engine& engine, const DisplayObject& o, int32_t max_w, int32_t max_h, Tiling& t) {
  const RenderState& r = *engine.render;
  bool full = false;
  t.columns = tile_sizes(o.width, r.max_texture_width, r.size_limit, max_w, t.widths, full);
  if (full) box(engine, "", "TXNUM Overflow Error.");
  if (t.columns < 0) return false;
  t.rows = tile_sizes(o.height, r.max_texture_height, r.size_limit, max_h, t.heights, full);
  if (full) box(engine, "", "TYNUM Overflow Error.");
  if (t.rows < 0) return false;
  // Each side can be within its own limit while the product is still more than the textures array
  // holds.
  if (t.columns * t.rows > kMaxTextures) {
    too_many_tiles(engine, o, t);
    return false;
  }
  return true;
}

// The tile at (x0, y0) of the object's pixels, padded to the tile's size with the grey fill.
std::vector<uint32_t> cut_tile(const DisplayObject& o, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  std::vector<uint32_t> tile(static_cast<size_t>(w) * static_cast<size_t>(h), kTileFill);
  // Only the part inside the picture is copied. For a width of 300 cut into 256 and 64, the second
  // tile has x0 = 256 and gets 44 columns; its other 20 keep the fill.
  const int32_t cw = std::clamp(o.width - x0, 0, w);
  const int32_t ch = std::clamp(o.height - y0, 0, h);
  for (int32_t y = 0; y < ch; y++) {
    // Rows are copied one at a time because tile and picture have different row lengths. The
    // source is indexed in bytes, hence the factor 4, while the tile is indexed in whole pixels.
    std::memcpy(&tile[static_cast<size_t>(y) * static_cast<size_t>(w)],
                &o.pixels[(static_cast<size_t>(y0 + y) * static_cast<size_t>(o.width) + static_cast<size_t>(x0)) * 4],
                static_cast<size_t>(cw) * 4);
  }
  return tile;
}

// Level 1: the tile halved by 2 x 2 averaging on the compositor's workers (job 41).
bool halve(Engine& engine, std::vector<uint32_t>& tile, int32_t w, int32_t h) {
  // Odd sizes round down, matching the w >> 1 by h >> 1 surface that fill_levels has made for this
  // level.
  const int32_t hw = w >> 1, hh = h >> 1;
  std::vector<uint32_t> half(static_cast<size_t>(hw) * static_cast<size_t>(hh));
  compositor::Job job;
  job.type = compositor::JobType::reduce_box;
  job.first_row = 0;
  job.end_row = hh;
  // Both images point straight into the two vectors, so the job has to be finished when
  // run_compositor_job returns: half is moved into tile right after.
  job.reduce.source = {reinterpret_cast<const uint8_t*>(tile.data()), w, h, w * 4};
  job.reduce.destination = {reinterpret_cast<uint8_t*>(half.data()), hw, hh, hw * 4};
  const std::string error = run_compositor_job(engine, job);
  if (!error.empty()) {
    write_info_line(engine, "", "mip level 1 not made: %s", error.c_str());
    return false;
  }
  tile = std::move(half);
  return true;
}

// A level that can't be filled is reported and skipped, and the next one is still tried. The tile
// is taken by value because halve replaces it with the smaller image.
bool fill_levels(Engine& engine, render::TextureId texture, std::vector<uint32_t> tile, int32_t w,
                 int32_t h, int levels) {
  RenderState& r = *engine.render;
  const render::Texture* t = render::find_texture(*r.device, texture);
  for (int n = 0; n < levels; n++) {
    if (t == nullptr || n >= static_cast<int>(t->levels.size())) {
      const FormatArg level[] = {n};
      box(engine, d3d_text::kErrorCaption, format_text(d3d_text::kLevelSurfaceFailed, level));
      continue;
    }
    render::Surface surface;
    if (render::create_offscreen_surface(w >> n, h >> n, render::Format::a8r8g8b8, surface) !=
        render::Result::ok) {
      box(engine, d3d_text::kErrorCaption, d3d_text::kOffscreenFailed);
      continue;
    }
    // Halving must come before the copy, as the surface for level 1 holds only a quarter of the
    // pixels. It starts from the full-size tile even if level 0 was skipped, since halve is the
    // only step that changes it.
    if (n == 1 && !halve(engine, tile, w, h)) continue;
    std::copy(tile.begin(), tile.end(), surface.pixels.begin());
    // 16-bit textures take the loading call that accepts a colour key and a dither setting; the
    // key equals the padding colour. Other formats get a plain update.
    const render::Result result =
        r.textures_16bit
            ? render::load_surface_from_surface(*r.device, surface, texture, n, kColourKey, r.dither)
            : render::update_surface(*r.device, surface, texture, n);
    if (result != render::Result::ok) write_info_line(engine, "", "%s", d3d_text::kSurfaceUpdateFailed);
  }
  return true;
}

// Makes (create) or refills the target's textures from the source's pixels.
int build_textures(Engine& engine, const DisplayObject& source, DisplayObject& target,
                   int mip_request, int32_t max_w, int32_t max_h, bool create) {
  RenderState& r = *engine.render;
  // This test comes before anything is released, so without a device or pixels the target keeps
  // the textures it had.
  if (!r.device || source.pixels.empty()) {
    write_info_line(engine, "", kMakeFailed);
    return -1;
  }
  // Requests 1 to 7 all give the same two levels, and anything else gives one. A refill works this
  // out again from the current mipmap setting, and fill_levels checks each level against those the
  // texture really has.
  const int levels = (r.mipmaps && mip_request >= 1 && mip_request <= 7) ? 2 : 1;
  Tiling tiling;
  if (create) {
    // Old textures go first because the new ids are written over the same slots. Source and target
    // may be one object here; releasing leaves its pixels alone.
    release_textures(engine, target);
    if (!plan_tiles(engine, source, max_w, max_h, tiling)) {
      write_info_line(engine, "", kMakeFailed);
      return -1;
    }
  } else {
    // The stored sizes are reused unchanged, so the source is cut to the existing textures
    // whatever its own size would have planned.
    tiling.columns = target.tile_columns;
    tiling.rows = target.tile_rows;
    tiling.widths = target.tile_widths;
    tiling.heights = target.tile_heights;
  }
  int32_t y0 = 0;
  for (int row = 0; row < tiling.rows; row++) {
    const int32_t h = tiling.heights[static_cast<size_t>(row)];
    int32_t x0 = 0;
    for (int column = 0; column < tiling.columns; column++) {
      const int32_t w = tiling.widths[static_cast<size_t>(column)];
      // With 3 columns, row 1 and column 2 give slot 5. It is a reference, so create_texture
      // stores the new id directly in the target.
      uint32_t& texture = target.textures[static_cast<size_t>(row * tiling.columns + column)];
      if (create && render::create_texture(*r.device, w, h, levels, r.texture_format(), texture) !=
                        render::Result::ok) {
        box(engine, "", d3d_text::kTextureFailedBox);
        write_info_line(engine, "", "%s", d3d_text::kDxTextureFailed);
        // Drops the tiles made so far too, so a failure never leaves a partly built set.
        release_textures(engine, target);
        write_info_line(engine, "", kMakeFailed);
        return -1;
      }
      if (texture != 0) fill_levels(engine, texture, cut_tile(source, x0, y0, w, h), w, h, levels);
      x0 += w;
    }
    y0 += h;
  }
  // Reached only once every tile has its texture. The request and limits are kept so that a later
  // refill or remake can repeat them.
  if (create) {
    target.tile_columns = static_cast<uint8_t>(tiling.columns);
    target.tile_rows = static_cast<uint8_t>(tiling.rows);
    target.tile_widths = tiling.widths;
    target.tile_heights = tiling.heights;
    // The integer half, stored as it is in the hundredths field.
    target.d3d_origin_x = source.width / 2;
    target.d3d_origin_y = source.height / 2;
    target.mip_request = static_cast<int8_t>(mip_request);
    target.max_tile_width = max_w;
    target.max_tile_height = max_h;
  }
  return 0;
}

}  // namespace

// With no limits, 300 pixels give one tile of 512; with a limit of 256 they give 256, then 64 for
// the remaining 44. An extent of 0 or less gives no tiles.
int tile_sizes(int64_t extent, int32_t device_limit, int32_t setting_limit, int32_t object_limit,
               std::array<int32_t, kMaxTileSide>& sizes, bool& reached_limit) {
  reached_limit = false;
  int count = 0;
  int64_t left = extent;
  while (left > 0) {
    // Fails only if pixels remain after the last slot; an exact fit returns the count with
    // reached_limit set.
    if (count == kMaxTileSide) return -1;
    int32_t side = 16;
    while (side < 8192 && side < left) side *= 2;
    // A limit of 0 or less doesn't apply. A positive one is used as it is, so a limit of 100 makes
    // tiles of 100, not of a power of two.
    for (int32_t limit : {device_limit, setting_limit, object_limit}) {
      if (limit > 0 && limit < side) side = limit;
    }
    sizes[static_cast<size_t>(count++)] = side;
    if (count == kMaxTileSide) reached_limit = true;
    left -= side;
  }
  return count;
}

int make_textures(Engine& engine, DisplayObject& object, int mip_request, int32_t max_tile_width,
                  int32_t max_tile_height) {
  return build_textures(engine, object, object, mip_request, max_tile_width, max_tile_height, true);
}

int upload_textures(Engine& engine, const DisplayObject& source, DisplayObject& texture_object) {
  // The first slot stands for the whole set, because a failed make clears every slot.
  if (texture_object.textures[0] == 0) {
    write_info_line(engine, "", kMakeFailed);
    return -1;
  }
  return build_textures(engine, source, texture_object, texture_object.mip_request,
                        texture_object.max_tile_width, texture_object.max_tile_height, false);
}

void release_textures(Engine& engine, DisplayObject& object) {
  RenderState* r = engine.render.get();
  for (uint32_t& t : object.textures) {
    // Ids are cleared even when there is no device to release them on, and a repeated call finds
    // only zeros.
    if (t != 0 && r != nullptr && r->device) render::release_texture(*r->device, t);
    t = 0;
  }
}

int for_each_texture_object(Engine& engine, Node* layer, int operation) {
  const DisplayObject* lo = display_object(layer);
  // A layer without pixels ends the walk here, so its child groups aren't visited either.
  if (lo == nullptr || lo->pixels.empty()) return 0;
  for (Node* child = layer->first_child; child != nullptr; child = child->next_sibling) {
    if (child->kind == kNodeGroup && for_each_texture_object(engine, child, operation) != 0) {
      return -1;
    }
    DisplayObject* o = display_object(child);
    if (o == nullptr || o->texture_mode == 0) continue;
    // Ends the walk of this layer only: the 0 lets a calling parent layer go on with its remaining
    // children.
    if (o->pixels.empty()) return 0;
    if (operation == kReleaseTextures) {
      release_textures(engine, *o);
    } else if (operation == kRemakeTextures &&
               make_textures(engine, *o, o->mip_request, o->max_tile_width, o->max_tile_height) != 0) {
      return -1;
    }
  }
  return 0;
}

}  // namespace mv
