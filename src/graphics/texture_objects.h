// Texture objects: display objects drawn by the Direct3D device from power-of-two tiles of their
// pixels instead of by the software composition.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/display_object.h"

namespace mv {

struct Engine;
struct Node;

// The tile sizes across one side of `extent` pixels: for each tile the smallest power of two
// from 16 to 8192 that holds what remains, cut to each positive limit (the device's, the
// setting's, the object's). Returns the count, or -1 when more than kMaxTileSide tiles would be
// needed. `reached_limit` is set when the last tile allowed was used.
int tile_sizes(int64_t extent, int32_t device_limit, int32_t setting_limit, int32_t object_limit,
               std::array<int32_t, kMaxTileSide>& sizes, bool& reached_limit);

// Releases the object's textures and makes them again from its pixels: 1 or 2 levels, tiles
// padded with transparent grey 0x00808080, origin at the integer half of the size. 0, or -1
// after "MV_PASTESPRITE Error." (the object then has no textures).
int make_textures(Engine& engine, DisplayObject& object, int mip_request, int32_t max_tile_width,
                  int32_t max_tile_height);

// Copies the source's pixels into the texture object's existing textures with the texture
// object's size, tiling, levels and origin. 0, or -1 as make_textures.
int upload_textures(Engine& engine, const DisplayObject& source, DisplayObject& texture_object);

// Releases the object's textures and clears the references.
void release_textures(Engine& engine, DisplayObject& object);

inline constexpr int kReleaseTextures = 1;
inline constexpr int kRemakeTextures = 2;
// Over the children of a layer with pixels, child layers first: operation 1 releases every
// texture object's textures, operation 2 makes them again with their stored request and limits.
// Stops at the first texture object without pixels; -1 when making textures fails.
int for_each_texture_object(Engine& engine, Node* layer, int operation);

}  // namespace mv
