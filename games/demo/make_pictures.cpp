// Draws the demo game's pictures, so the repository needs no image files: a sky with hills, the
// title in blocky letters, a star with soft edges, a button and a rule picture for the wipe.
// usage: make_pictures OUTDIR
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Pixel buffer that each drawing function fills and write_png saves: four bytes a pixel in R, G,
// B, A order, with no padding between rows.
struct Image {
  int width;
  int height;
  std::vector<uint8_t> rgba;  // rows top to bottom

  // Every pixel starts as transparent black, so whatever a drawing leaves untouched stays
  // see-through. Widening to size_t first keeps the size product out of int arithmetic.
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  void set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Points outside the picture are dropped silently, so the index below stays within the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
  }
};

bool write_png(const std::filesystem::path& path, const Image& image) {
  FILE* f = std::fopen(path.string().c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "make_pictures: cannot write %s\n", path.string().c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // No error callbacks were given above, so libpng's default handler jumps back here when a later
  // call fails. The jump point must therefore be set before any writing starts, and this branch
  // releases both the libpng structures and the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::fprintf(stderr, "make_pictures: libpng failed on %s\n", path.string().c_str());
    return false;
  }
  png_init_io(png, f);
  // Eight bits a channel with RGBA matches the four-byte pixels of Image, which lets the loop
  // below pass its rows to libpng unconverted.
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; y++) {
    png_write_row(png, &image.rgba[static_cast<size_t>(y) * image.width * 4]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

Image sky() {
  Image im(640, 480);
  for (int y = 0; y < im.height; y++) {
    for (int x = 0; x < im.width; x++) {
      // Runs from 0 on the top row to 1 on row 479, taking the colour from (20, 30, 90) down to
      // (110, 90, 190).
      double t = y / 479.0;
      uint8_t r = static_cast<uint8_t>(20 + 90 * t), g = static_cast<uint8_t>(30 + 60 * t),
              b = static_cast<uint8_t>(90 + 100 * t);
      // Two sine waves of different lengths keep the ridge between rows 300 and 420. Rows grow
      // downwards, so a larger y lies below the ridge and is painted as ground.
      double hill = 360 + 40 * std::sin(x / 90.0) + 20 * std::sin(x / 37.0 + 1);
      if (y > hill) {
        r = 30;
        g = static_cast<uint8_t>(70 + (y - hill) / 4);
        b = 50;
      }
      im.set(x, y, r, g, b, 255);
    }
  }
  return im;
}

// Five-by-seven letters, one bit a cell.
const uint8_t kLetters[][7] = {
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
};

Image title() {
  const int cell = 10;
  // Each letter takes six cells across, five drawn and one left as a gap, giving 360 by 70 pixels.
  Image im(6 * 6 * cell, 7 * cell);
  for (int letter = 0; letter < 6; letter++) {
    for (int row = 0; row < 7; row++) {
      for (int col = 0; col < 5; col++) {
        // Bit 4 is the leftmost column: column 0 tests 0x10 and column 4 tests 0x01.
        if ((kLetters[letter][row] >> (4 - col) & 1) == 0) continue;
        for (int y = 0; y < cell; y++) {
          for (int x = 0; x < cell; x++) {
            bool edge = x == 0 || y == 0 || x == cell - 1 || y == cell - 1;
            im.set((letter * 6 + col) * cell + x, row * cell + y, 255,
                   static_cast<uint8_t>(200 - row * 12), 80, edge ? 160 : 255);
          }
        }
      }
    }
  }
  return im;
}

Image star() {
  Image im(32, 32);
  for (int y = 0; y < 32; y++) {
    for (int x = 0; x < 32; x++) {
      // The centre lies between pixels 15 and 16, which keeps the star symmetrical. Squaring the
      // falloff softens the rim: alpha is 232 beside the centre and 0 from distance 16 outwards.
      double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
      double a = d >= 1 ? 0 : std::pow(1 - d, 2);
      im.set(x, y, 255, 255, 220, static_cast<uint8_t>(255 * a));
    }
  }
  return im;
}

Image button() {
  Image im(200, 48);
  for (int y = 0; y < im.height; y++) {
    for (int x = 0; x < im.width; x++) {
      bool border = x < 3 || y < 3 || x >= im.width - 3 || y >= im.height - 3;
      im.set(x, y, border ? 240 : 60, border ? 240 : 80, border ? 255 : 140, border ? 255 : 200);
    }
  }
  return im;
}

// Dark to light along the diagonal: a wipe from the top left.
Image rule() {
  Image im(640, 480);
  for (int y = 0; y < im.height; y++) {
    for (int x = 0; x < im.width; x++) {
      // Multiplying before the integer division keeps the steps fine: the far corner gives 1118 *
      // 255 / 1118 = 255, and (320, 240) gives 127.
      auto v = static_cast<uint8_t>((x + y) * 255 / (639 + 479));
      im.set(x, y, v, v, v, 255);
    }
  }
  return im;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures OUTDIR\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::error_code ec;
  // Taking an error code stops this from throwing; if the folder is unusable, the first write_png
  // fails to open its file and reports it.
  std::filesystem::create_directories(out, ec);
  // The chain stops at the first failure, so later pictures are neither drawn nor written.
  bool ok = write_png(out / "sky.png", sky()) && write_png(out / "title.png", title()) &&
            write_png(out / "star.png", star()) && write_png(out / "button.png", button()) &&
            write_png(out / "rule.png", rule());
  return ok ? 0 : 1;
}
