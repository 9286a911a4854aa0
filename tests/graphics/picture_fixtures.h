// Small pictures built in the tests, so every expected pixel follows from how the file was made.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/picture.h"

namespace mv::test {

using Bytes = std::vector<uint8_t>;

// The blue, green, red, alpha bytes of the pixel at (x, y).
std::array<uint8_t, 4> pixel_at(const Picture& picture, int32_t x, int32_t y);

// Error texts that show their code and arguments ("100091 name|"), so a test can read what was
// reported from the message buffer and the dialog.
void show_codes(Engine& engine);

// --- BMP ---
struct BmpSpec {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bit_count = 24;
  uint32_t compression = 0;
  uint32_t colours_used = 0;
  uint32_t data_offset = 0;                       // 0: right behind the palette
  std::vector<std::array<uint8_t, 4>> palette{};  // blue, green, red, reserved
  // Rows top to bottom, each exactly the bytes of its pixels (no padding); stored bottom-up.
  std::vector<Bytes> rows{};
  uint8_t padding_byte = 0xEE;  // fills the end of each stored row, so a wrong stride shows
};
Bytes make_bmp(const BmpSpec& spec);

// --- GIF ---
// LZW codes for the given indices. clear_when_full: emit a clear code when the table fills;
// otherwise go on with 12-bit codes and no new entries.
Bytes lzw_encode(const std::vector<uint8_t>& indices, int min_code_size, bool clear_when_full);
// The codes cut into data sub-blocks, with the minimum code size before and the terminator after.
Bytes gif_image_data(const std::vector<uint8_t>& indices, int min_code_size,
                     bool clear_when_full = true);

struct GifFrame {
  uint16_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::vector<std::array<uint8_t, 3>> local_table{};  // red, green, blue; empty: none
  std::vector<uint8_t> indices{};                     // rows top to bottom
  bool has_control = false;
  bool transparent = false;
  uint8_t transparent_index = 0;
};

struct GifSpec {
  uint16_t width = 0, height = 0;
  std::vector<std::array<uint8_t, 3>> global_table{};  // size a power of two from 2 to 256
  std::vector<GifFrame> frames{};
  Bytes before_frames{};  // extension blocks put after the header
};
Bytes make_gif(const GifSpec& spec);
// The interlaced row order of an image of this height: stored row i is picture row order[i].
std::vector<int> interlace_order(int height);

// --- PNG (written with libpng) ---
struct PngSpec {
  uint32_t width = 0, height = 0;
  int colour_type = 0;  // PNG_COLOR_TYPE_*
  int bit_depth = 8;
  bool interlaced = false;
  double gamma = 0;  // written as a gAMA chunk when not 0
  std::vector<std::array<uint8_t, 3>> palette{};
  std::vector<uint8_t> trns_alpha{};  // tRNS of a palette image: alpha per palette slot
  std::vector<uint16_t> trns_key{};   // tRNS of a grey (1 value) or RGB (3 values) image
  std::vector<Bytes> rows{};          // packed as the colour type and depth store them
};
Bytes make_png(const PngSpec& spec);

// --- JPEG (written and read back with libjpeg) ---
// How a 4-component file is stored: CMYK with an Adobe marker (what the library and image
// editors write), YCCK (with the marker), or CMYK without any marker.
enum class JpegCmyk { adobe, ycck, plain };
// components 3: red, green, blue per pixel; 1: one grey byte per pixel; 4: CMYK.
Bytes make_jpeg(int width, int height, int components, const Bytes& samples, int quality,
                JpegCmyk cmyk = JpegCmyk::adobe);
// The library's own decode with its defaults: RGB, grey or CMYK samples, and the number per
// pixel.
bool reference_jpeg_decode(const Bytes& file, Bytes& samples, int& components);

}  // namespace mv::test
