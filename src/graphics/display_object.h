// Display objects: the graphics record under every node of the display tree. An object node
// (kind 0) is a sprite holding one picture; a group (kind 1) is a layer whose children are
// composed into its own pixel buffer. Pixels are 4 bytes, blue, green, red, alpha, rows top-down,
// stride width * 4, with a spare row plus 4 bytes that are never shown.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/object_tree.h"

namespace mv {

struct Engine;

inline constexpr int kDirtySlots = 16;
inline constexpr size_t kDisplayNameLimit = 260;  // rule and overlay paths, bytes
inline constexpr int kMaxTileSide = 32;           // tile columns or rows
inline constexpr int kMaxTextures = 256;
inline constexpr int64_t kEmptyBoundLow = 999999999;
inline constexpr int64_t kEmptyBoundHigh = -999999999;

inline constexpr int32_t kErrRuleSize = 100310;

// Inclusive rectangle in an object's own pixel coordinates.
struct Bounds {
  int64_t x0 = kEmptyBoundLow;
  int64_t y0 = kEmptyBoundLow;
  int64_t x1 = kEmptyBoundHigh;
  int64_t y1 = kEmptyBoundHigh;
};

// The 16 dirty slots as four arrays.
struct DirtyRects {
  std::array<int64_t, kDirtySlots> x0{};
  std::array<int64_t, kDirtySlots> y0{};
  std::array<int64_t, kDirtySlots> x1{};
  std::array<int64_t, kDirtySlots> y1{};
};

struct DisplayObject {
  uint8_t window_root = 0;     // the display root of a window
  uint8_t message_target = 0;  // the message window's target
  int32_t dirty_count = 0;     // rectangles recorded since the last reset
  Bounds composed_bounds;      // union of the rectangles composed since the last reset
  DirtyRects dirty_rects;
  std::array<uint8_t, kDirtySlots> dirty_valid{};
  uint8_t full_invalid = 0;  // recompose the whole object; consumed by the next composition
  std::string rule_name;     // path of the rule (transition mask) sprite; empty: none
  int64_t ref_count = 1;     // nodes sharing this record
  int64_t x = 0;             // top-left pixel in the parent layer
  int64_t y = 0;
  int32_t width = 1;
  int32_t height = 1;
  int16_t alpha = 256;  // 0..256, 256 opaque
  int16_t rule_progress = 256;
  int16_t rule_softness = 0;
  uint8_t alpha_channel = 0;  // use the pixels' alpha bytes; 0: the picture is opaque
  uint8_t blend_mode = 0;
  uint8_t visible = 1;
  std::vector<uint8_t> pixels;  // empty: no pixels
  uint8_t dirty = 0;            // something in or under this object changed this frame
  uint8_t effect_flag = 0;
  std::vector<std::vector<uint8_t>> gif_frames;  // later GIF frames; the reader keeps none yet
  // Texture objects. Nothing makes textures yet: the fields are stored for that code.
  uint8_t texture_mode = 0;
  int8_t mip_request = 0;
  uint8_t tile_columns = 0;
  uint8_t tile_rows = 0;
  int32_t max_tile_width = 0;
  int32_t max_tile_height = 0;
  std::array<int32_t, kMaxTileSide> tile_widths{};
  std::array<int32_t, kMaxTileSide> tile_heights{};
  int64_t d3d_x = 0;  // hundredths of a pixel
  int64_t d3d_y = 0;
  int64_t d3d_scale_x = 0;  // hundredths of a percent
  int64_t d3d_scale_y = 0;
  int64_t d3d_origin_x = 0;  // hundredths of a pixel from the top-left
  int64_t d3d_origin_y = 0;
  float d3d_angle_y = 0;  // hundredths of a degree: yaw, pitch, roll
  float d3d_angle_x = 0;
  float d3d_angle_z = 0;
  int32_t tone_level = 128;  // 0..256, 128 neutral
  int32_t tone_colour = 0x808080;
  std::string overlay_name;
  int16_t overlay_level = 0;
  std::array<uint32_t, kMaxTextures> textures{};  // device texture per tile; 0 none
  int64_t stored_value = 0;  // GRAPHIC_SET argument 25: kept, drawn by nothing
};

// The node's record. Several sprite nodes may share one object; ref_count counts them, and the
// shared pointer keeps the object alive exactly as long as any node holds it.
struct DisplayRecord final : NodeRecord {
  std::shared_ptr<DisplayObject> object;
};

// The object under a node, or null when the node has none.
DisplayObject* display_object(const Node* node);
std::shared_ptr<DisplayObject> shared_display_object(const Node* node);

// A new object with the defaults, hung under the node (replacing any record it had). Null after
// reporting 100010.
DisplayObject* create_display_object(Engine& engine, Node* node);
// Hangs an existing object under another node. False after reporting 100010.
bool share_display_object(Engine& engine, Node* node, std::shared_ptr<DisplayObject> object);

// Makes the pixel buffer of a new size, cleared to transparent black, replacing the old one. On
// failure the old buffer is gone too: the allocation report names `file_name` (empty: none).
bool allocate_object_pixels(Engine& engine, DisplayObject& object, int32_t width, int32_t height,
                            std::string_view file_name);

// Gives an object with pixels a new buffer of the given size and marks all of it for
// recomposition (slot 0 = the whole buffer, the other slots cleared, full_invalid set).
bool resize_layer_pixels(Engine& engine, DisplayObject& object, int32_t width, int32_t height);

// Creates the group at `path` (normalised, relative to the display tree's root) with the key, its
// record, a cleared buffer of the size, and marks it dirty in itself and its ancestors. Returns
// the node, or null after reporting (a missing container, or memory) with nothing created.
Node* create_layer(Engine& engine, std::string_view path, int32_t width, int32_t height,
                   int64_t key);

// Start-up, after create_tree_roots: the display tree's root gets a record of the main window's
// size without pixels, "W0" becomes a layer of that size with order key 1, and the main window's
// display root. False after reporting.
bool create_display_roots(Engine& engine, int32_t width, int32_t height);

// Marks the whole object for recomposition (window and display-mode changes).
void invalidate_all(DisplayObject& object);

// After a sprite or layer moved or changed: its rectangle becomes dirty in its parent, the
// parent's in the grandparent, and so on up to the root.
void mark_dirty_in_parents(Node* node);
// A layer is dirty as a whole, in itself and in every ancestor.
void mark_self_dirty(Node* node);

// After presenting: clears the dirty state of `first` and its following siblings, recursing into
// layers.
void reset_dirty_state(Node* first);
// The same for the whole display tree, its root included: the end of every presented frame.
void reset_dirty_state(Engine& engine);

// GRAPHIC_DELETE: marks the node dirty in its parents and releases it, a layer together with all
// its descendants (deepest first).
void delete_display_node(Engine& engine, Node* node);
// Unlinks and frees one node, dropping its share of the object (freed with the last share) and
// every window, capture or message-target reference to the node.
void release_display_node(Engine& engine, Node* node);

}  // namespace mv
