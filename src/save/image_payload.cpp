/*
 * Turns a display object into the bytes of a saved image and checks such bytes when they come
 * back. A payload is two 32-bit lengths, a property block with fields at fixed offsets, then the
 * pixels up to the end. Encoding zero-fills the buffer first and then writes over it, so whatever
 * is skipped reads as 0. Checking takes only the width and height from the block and requires them
 * to agree with the stored length and with the bytes really present.
 */
#include "save/image_payload.h"

#include <cstring>
#include <new>

#include "common/byte_reader.h"
#include "graphics/display_object.h"

namespace mv {

namespace {

// Writes the fields at the places a 32-bit build of the record puts them (natural alignment,
// 4-byte pointers). Pointers and texture references mean nothing in a file and are written as 0.
class BlockWriter {
 public:
  // Keeps no size and checks no offset: the block must have room for every field written.
  explicit BlockWriter(uint8_t* block) : block_(block) {}
  void u8(size_t at, uint8_t v) { block_[at] = v; }
  void i16(size_t at, int16_t v) { store_le16(block_ + at, static_cast<uint16_t>(v)); }
  void i32(size_t at, int32_t v) { store_le32(block_ + at, static_cast<uint32_t>(v)); }
  // Low half first, making eight little-endian bytes. The unsigned cast keeps a negative value's
  // bit pattern through the shift.
  void i64(size_t at, int64_t v) {
    store_le32(block_ + at, static_cast<uint32_t>(static_cast<uint64_t>(v)));
    store_le32(block_ + at + 4, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
  }
  void f32(size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    store_le32(block_ + at, bits);
  }

 private:
  uint8_t* block_;
};

// The offsets are the file format, so a field cannot move without breaking existing files. Gaps
// for pointers and padding are not written here and rely on the caller having zeroed the block.
void write_property_block(const DisplayObject& o, uint8_t* block) {
  BlockWriter w(block);
  w.u8(0, o.window_root);
  w.u8(1, o.message_target);
  w.i32(4, o.dirty_count);
  w.i64(8, o.composed_bounds.x0);
  w.i64(16, o.composed_bounds.y0);
  w.i64(24, o.composed_bounds.x1);
  w.i64(32, o.composed_bounds.y1);
  // Each column has room for 16 slots: 40 + 16 * 8 = 168, where the next begins. More slots would
  // run into the neighbouring column.
  for (size_t i = 0; i < kDirtySlots; i++) {
    w.i64(40 + 8 * i, o.dirty_rects.x0[i]);
    w.i64(168 + 8 * i, o.dirty_rects.y0[i]);
    w.i64(296 + 8 * i, o.dirty_rects.x1[i]);
    w.i64(424 + 8 * i, o.dirty_rects.y1[i]);
    w.u8(552 + i, o.dirty_valid[i]);
  }
  w.u8(568, o.full_invalid);
  // 572: rule_name pointer
  w.i64(576, o.ref_count);
  w.i64(584, o.x);
  w.i64(592, o.y);
  // These two offsets are named because check_image_payload reads the same places.
  w.i32(kBlockWidthOffset, o.width);
  w.i32(kBlockHeightOffset, o.height);
  w.i16(608, o.alpha);
  w.i16(610, o.rule_progress);
  w.i16(612, o.rule_softness);
  w.u8(614, o.alpha_channel);
  w.u8(615, o.blend_mode);
  w.u8(616, o.visible);
  // 620: pixels pointer
  w.u8(624, o.dirty);
  w.u8(625, o.effect_flag);
  // 628: gif_frames pointer
  w.u8(632, o.texture_mode);
  w.u8(633, static_cast<uint8_t>(o.mip_request));
  w.u8(634, o.tile_columns);
  w.u8(635, o.tile_rows);
  w.i32(636, o.max_tile_width);
  w.i32(640, o.max_tile_height);
  // Room for 32 entries each: 644 + 32 * 4 = 772.
  for (size_t i = 0; i < kMaxTileSide; i++) {
    w.i32(644 + 4 * i, o.tile_widths[i]);
    w.i32(772 + 4 * i, o.tile_heights[i]);
  }
  w.i64(904, o.d3d_x);
  w.i64(912, o.d3d_y);
  w.i64(920, o.d3d_scale_x);
  w.i64(928, o.d3d_scale_y);
  w.i64(936, o.d3d_origin_x);
  w.i64(944, o.d3d_origin_y);
  w.f32(952, o.d3d_angle_y);
  w.f32(956, o.d3d_angle_x);
  w.f32(960, o.d3d_angle_z);
  w.i32(964, o.tone_level);
  w.i32(968, o.tone_colour);
  // 972: overlay_name pointer
  w.i16(976, o.overlay_level);
  // 980: 256 texture references
  w.i64(2008, o.stored_value);
}

}  // namespace

SaveFault encode_image_payload(const DisplayObject& object, std::vector<uint8_t>& payload) {
  const uint64_t width = object.width > 0 ? static_cast<uint64_t>(object.width) : 0;
  const uint64_t height = object.height > 0 ? static_cast<uint64_t>(object.height) : 0;
  // Cannot overflow: both sides are below 2^31, so the product stays under 2^64. Negative sizes
  // were turned into 0 above.
  const uint64_t pixel_bytes = width * height * 4;
  // The length has to fit the 32-bit header field.
  if (pixel_bytes > UINT32_MAX) {
    return save_fault(kErrSaveOutOfMemory);
  }
  try {
    payload.assign(kImageHeaderSize + kPropertyBlockSize + pixel_bytes, 0);
  } catch (const std::bad_alloc&) {
    return save_fault(kErrSaveOutOfMemory);
  }
  store_le32(payload.data(), kPropertyBlockSize);
  store_le32(payload.data() + 4, static_cast<uint32_t>(pixel_bytes));
  write_property_block(object, payload.data() + kImageHeaderSize);
  // An object holding fewer bytes than its size calls for is saved with zero pixels instead of
  // being read past its end.
  if (object.pixels.size() >= pixel_bytes && pixel_bytes > 0) {
    std::memcpy(payload.data() + kImageHeaderSize + kPropertyBlockSize, object.pixels.data(),
                pixel_bytes);
  }
  return {};
}

SaveFault check_image_payload(std::span<const uint8_t> payload, SavedImage& out) {
  ByteReader r(payload);
  const uint32_t block_size = r.u32();
  const uint32_t pixel_bytes = r.u32();
  std::span<const uint8_t> block = r.view(kPropertyBlockSize);
  // One test covers all three reads above, before the block is touched.
  if (!r.ok() || block_size != kPropertyBlockSize) {
    return save_fault(kErrSaveImageMalformed);
  }
  const int32_t width = static_cast<int32_t>(load_le32(block.data() + kBlockWidthOffset));
  const int32_t height = static_cast<int32_t>(load_le32(block.data() + kBlockHeightOffset));
  // The sign test comes first, so the casts to unsigned keep the values. A 2 by 3 picture needs
  // exactly 24 bytes; both a shorter and a longer rest are refused.
  if (width < 1 || height < 1 ||
      uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * 4 != pixel_bytes ||
      r.remaining() != pixel_bytes) {
    return save_fault(kErrSaveImageMalformed);
  }
  // Reached only when every check passed; on failure `out` is left as it was.
  out = {width, height, r.view(pixel_bytes)};
  return {};
}

}  // namespace mv
