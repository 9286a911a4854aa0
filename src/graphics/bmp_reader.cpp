// The BMP reader: uncompressed Windows bitmaps of 1, 4, 8, 24 and 32 bits, stored bottom-up.
#include <algorithm>
#include <array>
#include <cstring>

#include "common/byte_reader.h"
#include "graphics/picture.h"
#include "core/errors.h"

namespace mv {

namespace {

constexpr uint16_t kBmpType = 0x4D42;  // "BM" in file order
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

struct BmpHeader {
  uint32_t data_offset = 0;
  uint32_t header_size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bit_count = 0;
  uint32_t compression = 0;
  uint32_t colours_used = 0;
};

BmpHeader read_header(ByteReader& r) {
  BmpHeader h;
  r.skip(8);  // file size, reserved
  h.data_offset = r.u32();
  h.header_size = r.u32();
  h.width = r.i32();
  h.height = r.i32();
  r.skip(2);  // planes
  h.bit_count = r.u16();
  h.compression = r.u32();
  r.skip(12);  // image size, resolutions
  h.colours_used = r.u32();
  r.skip(4);  // important colours
  return h;
}

bool has_palette(uint16_t bits) { return bits == 1 || bits == 4 || bits == 8; }

// Bytes from one row to the next, and the bytes of a row that hold pixels (the last row of a file
// may lack its padding).
size_t row_stride(uint16_t bits, size_t width) {
  switch (bits) {
    case 1:
      return (width + 31) / 32 * 4;
    case 4:
      return (width + 7) / 8 * 4;
    case 8:
      return (width + 3) / 4 * 4;
    case 24:
      return (3 * width + 3) / 4 * 4;
    default:
      return 4 * width;
  }
}
size_t row_used(uint16_t bits, size_t width) {
  switch (bits) {
    case 1:
      return (width + 7) / 8;
    case 4:
      return (width + 1) / 2;
    case 8:
      return width;
    case 24:
      return 3 * width;
    default:
      return 4 * width;
  }
}

// The palette follows the information header. Version 2 to 5 headers are longer than 40 bytes.
size_t palette_position(uint32_t header_size) {
  switch (header_size) {
    case 52:
    case 56:
    case 108:
    case 124:
      return kFileHeaderSize + header_size;
    default:
      return kFileHeaderSize + kInfoHeaderSize;
  }
}

using Palette = std::array<std::array<uint8_t, 4>, 256>;

// Slots the file does not fill stay opaque black. False when the palette runs past the file.
bool read_palette(std::span<const uint8_t> bytes, const BmpHeader& h, Palette& palette) {
  for (auto& entry : palette) {
    entry = {0, 0, 0, 255};
  }
  uint32_t slots = 1u << h.bit_count;
  uint32_t count = h.colours_used == 0 ? slots : std::min(h.colours_used, slots);
  ByteReader r(bytes);
  r.seek(palette_position(h.header_size));
  std::span<const uint8_t> table = r.view(size_t{count} * 4);
  if (!r.ok()) {
    return false;
  }
  for (uint32_t i = 0; i < count; i++) {
    palette[i] = {table[4 * i], table[4 * i + 1], table[4 * i + 2], 255};
  }
  return true;
}

void decode_row(const uint8_t* src, uint8_t* dst, uint16_t bits, int32_t width,
                const Palette& palette) {
  switch (bits) {
    case 32:
      std::memcpy(dst, src, static_cast<size_t>(width) * 4);
      return;
    case 24:
      for (int32_t x = 0; x < width; x++, src += 3, dst += 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = 255;
      }
      return;
    case 8:
      for (int32_t x = 0; x < width; x++, dst += 4) {
        std::memcpy(dst, palette[src[x]].data(), 4);
      }
      return;
    case 4:
      for (int32_t x = 0; x < width; x++, dst += 4) {
        uint8_t index = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
        std::memcpy(dst, palette[index].data(), 4);
      }
      return;
    case 1:
      for (int32_t x = 0; x < width; x++, dst += 4) {
        uint8_t index = (src[x / 8] >> (7 - (x & 7))) & 1;
        std::memcpy(dst, palette[index].data(), 4);
      }
      return;
  }
}

}  // namespace

int decode_bmp(Engine& engine, std::span<const uint8_t> bytes, std::string_view file_name,
               Picture& picture) {
  ByteReader r(bytes);
  if (r.u16() != kBmpType) {
    report(engine, kErrBmpType, 1, {file_name});
    return -1;
  }
  BmpHeader h = read_header(r);
  if (!r.ok()) {  // shorter than its headers: not a bitmap this reader can take
    report(engine, kErrBmpType, 1, {file_name});
    return -1;
  }
  if (h.data_offset < 11) {
    report(engine, kErrBmpDataOffset, 1, {file_name});
    return -1;
  }
  // A top-down (negative) height is refused; a side of 0 or below has no pixels to show.
  if (h.height <= 0 || h.width <= 0) {
    report(engine, kErrBmpSize, 1, {file_name});
    return -1;
  }
  if ((h.bit_count == 4 || h.bit_count == 8) && h.compression != 0) {
    report(engine, kErrBmpCompressed, 1, {file_name});
    return -1;
  }
  if (h.width > kMaxPictureSide || h.height > kMaxPictureSide) {
    report(engine, kErrPictureTooLarge, 1, {file_name});
    return -1;
  }

  bool decodable = has_palette(h.bit_count) || h.bit_count == 24 || h.bit_count == 32;
  Palette palette{};
  if (has_palette(h.bit_count) && !read_palette(bytes, h, palette)) {
    report(engine, kErrBmpType, 1, {file_name});
    return -1;
  }
  const size_t width = static_cast<size_t>(h.width);
  const size_t height = static_cast<size_t>(h.height);
  const size_t stride = row_stride(h.bit_count, width);
  if (decodable) {
    // Every row must lie inside the file; the offset is 32-bit and the rest is bounded by the
    // side limit, so this cannot overflow.
    uint64_t end = uint64_t{h.data_offset} + (height - 1) * stride + row_used(h.bit_count, width);
    if (end > bytes.size()) {
      report(engine, kErrBmpDataOffset, 1, {file_name});
      return -1;
    }
  }

  if (!allocate_pixels(engine, picture, h.width, h.height, file_name)) {
    return -1;
  }
  picture.alpha_channel = h.bit_count == 32;
  if (!decodable) {
    // Other depths (such as 16 bits) keep the declared size with transparent black pixels.
    return 0;
  }
  const uint8_t* data = bytes.data() + h.data_offset;
  for (size_t y = 0; y < height; y++) {
    const uint8_t* src = data + (height - 1 - y) * stride;
    decode_row(src, picture.pixels.data() + y * width * 4, h.bit_count, h.width, palette);
  }
  return 0;
}

}  // namespace mv
