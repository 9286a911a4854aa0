// Display-object pixels (blue, green, red, alpha; rows top to bottom) written as picture files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mv {

struct PixelsView {
  std::span<const uint8_t> bgra;  // at least width * height * 4 bytes
  int32_t width = 0;
  int32_t height = 0;
};

// A 24-bit BMP: 54 header bytes, then the rows bottom-up, padded to 4 bytes.
std::vector<uint8_t> encode_bmp(const PixelsView& pixels);
// An 8-bit RGBA PNG at compression level 0..9, every row filter allowed. False with `error`.
bool encode_png(const PixelsView& pixels, int level, std::vector<uint8_t>& out, std::string& error);
// A three-component JPEG at quality 1..100. False with `error`.
bool encode_jpeg(const PixelsView& pixels, int quality, std::vector<uint8_t>& out,
                 std::string& error);

}  // namespace mv
