// The payload of an image slot: the property block size (2016), the pixel byte count, the
// property block (the display object's fields, laid out in docs/save-data.md), then the pixels,
// 4 bytes each, rows top to bottom.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "save/save_format.h"

namespace mv {

struct DisplayObject;

inline constexpr uint32_t kPropertyBlockSize = 2016;
inline constexpr size_t kImageHeaderSize = 8;
inline constexpr size_t kBlockWidthOffset = 600;
inline constexpr size_t kBlockHeightOffset = 604;

// The object's fields and its width x height x 4 pixel bytes (transparent black when it holds no
// pixels). 100010 for memory.
SaveFault encode_image_payload(const DisplayObject& object, std::vector<uint8_t>& payload);

struct SavedImage {
  int32_t width = 0;
  int32_t height = 0;
  std::span<const uint8_t> pixels;  // width x height x 4 bytes
};

// 108110 unless the block size is 2016, width and height are at least 1 and the pixel bytes are
// exactly width x height x 4 and fill the rest of the payload.
SaveFault check_image_payload(std::span<const uint8_t> payload, SavedImage& out);

}  // namespace mv
