// Helper of the X server test: writes the test picture, and finds a headless frame in a screenshot
// of the whole X screen taken with xwd.
//
//   screenshot_compare picture FILE.bmp WIDTH HEIGHT   a 24-bit BMP gradient, every pixel distinct
//   screenshot_compare compare SHOT.xwd FRAME.png [SCALE]
//                                                      0 when the frame appears, pixel for pixel
//                                                      (each pixel SCALE x SCALE times)
//   screenshot_compare pixel SHOT.xwd X Y               prints the screen's pixel as RRGGBB
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  // Compares all three channels exactly, so the search for a frame allows no colour tolerance.
  bool operator==(const Rgb&) const = default;
};

// Pixels lie row by row from the top without padding. at() does no range check, so callers must
// keep x and y inside the picture.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  const Rgb& at(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// Red and green wrap at 256, and blue repeats every 64 steps of x + y, so colours are distinct
// only while neither side exceeds 256 pixels: (300, 2) and (44, 2) both give 44, 2, 154.
Rgb gradient(int x, int y) {
  return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(200 - (x + y) % 64)};
}

void put32le(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; i++) {
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
}

bool write_picture(const char* path, int width, int height) {
  // Rounds the row up to a multiple of 4 bytes, as BMP requires: width 5 gives (15 + 3) / 4 * 4 =
  // 16.
  const uint32_t row = static_cast<uint32_t>(width * 3 + 3) / 4 * 4;
  const uint32_t image = row * static_cast<uint32_t>(height);
  std::string out = "BM";
  put32le(out, 54 + image);
  put32le(out, 0);
  put32le(out, 54);
  put32le(out, 40);
  put32le(out, static_cast<uint32_t>(width));
  put32le(out, static_cast<uint32_t>(height));
  // Two 16-bit fields written as one number: the low half is the plane count 1, the high half the
  // 24 bits per pixel.
  put32le(out, 1 | (24u << 16));
  put32le(out, 0);
  put32le(out, image);
  put32le(out, 2835);
  put32le(out, 2835);
  put32le(out, 0);
  put32le(out, 0);
  for (int y = height - 1; y >= 0; y--) {  // bottom-up
    std::string line;
    for (int x = 0; x < width; x++) {
      Rgb c = gradient(x, y);
      line += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r)};
    }
    line.resize(row, '\0');
    out += line;
  }
  std::ofstream f(path, std::ios::binary);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  // The stream's state also covers a file that could not be opened, since the write then fails
  // too.
  return static_cast<bool>(f);
}

// Appends to img.pixels, so img must come in empty.
bool read_png(const char* path, Image& img) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path) == 0) {
    std::fprintf(stderr, "cannot read %s: %s\n", path, png.message);
    return false;
  }
  // The format has to be set between the two libpng calls: PNG_IMAGE_SIZE depends on it, and the
  // second call converts the picture to it, here 3 bytes per pixel.
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
    std::fprintf(stderr, "cannot decode %s: %s\n", path, png.message);
    return false;
  }
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
    img.pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  return true;
}

// Puts the most significant byte first into v. The bytes 00 00 00 07 give 7 as big-endian and
// 0x07000000 as little-endian. The caller must make sure that four bytes are there.
uint32_t get32(const std::string& d, size_t at, bool big_endian) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; i++) {
    uint32_t byte = static_cast<uint8_t>(d[at + (big_endian ? i : 3 - i)]);
    v = (v << 8) | byte;
  }
  return v;
}

int lowest_bit(uint32_t mask) {
  int shift = 0;
  // Without the test for zero, an empty mask would loop forever; it gives a shift of 0 instead.
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    shift++;
  }
  return shift;
}

// A ZPixmap of 24 or 32 bits per pixel, as xwd writes a TrueColor screen.
bool read_xwd(const char* path, Image& img) {
  std::ifstream f(path, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as an empty string and ends here as well. 100 bytes hold 25
  // header fields, enough for the highest one used, field 19.
  if (d.size() < 100) {
    std::fprintf(stderr, "%s is not an xwd file\n", path);
    return false;
  }
  // Header fields are read as big-endian whatever the machine; byte_order, from field 7, applies
  // only to the pixels.
  auto header = [&](int field) { return get32(d, static_cast<size_t>(field) * 4, true); };
  const uint32_t header_size = header(0), version = header(1), format = header(2);
  const uint32_t width = header(4), height = header(5), byte_order = header(7);
  const uint32_t bits = header(11), line = header(12);
  const uint32_t red = header(14), green = header(15), blue = header(16), colours = header(19);
  if (version != 7 || format != 2 || (bits != 24 && bits != 32) || width == 0 || height == 0) {
    std::fprintf(stderr, "%s: an xwd picture this test does not read (version %u, format %u, %u "
                 "bits)\n", path, version, format, bits);
    return false;
  }
  // The colour table, 12 bytes an entry, stands between the header and the pixels even on a
  // TrueColor screen.
  const size_t data = header_size + static_cast<size_t>(colours) * 12;
  // The pixel loop does no range checks of its own and relies on this test. A line may be longer
  // than its pixels need, which is why rows are stepped by `line` and not by width.
  if (data + static_cast<size_t>(line) * height > d.size() || line < width * (bits / 8)) {
    std::fprintf(stderr, "%s is cut short\n", path);
    return false;
  }
  img.width = static_cast<int>(width);
  img.height = static_cast<int>(height);
  img.pixels.reserve(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; y++) {
    for (uint32_t x = 0; x < width; x++) {
      size_t at = data + static_cast<size_t>(y) * line + static_cast<size_t>(x) * (bits / 8);
      uint32_t v = 0;
      if (bits == 32) {
        v = get32(d, at, byte_order == 1);
      } else {
        // get32 would take a fourth byte, which belongs to the next pixel or lies past the end of
        // the data, so three bytes are joined here.
        for (size_t i = 0; i < 3; i++) {
          uint32_t byte = static_cast<uint8_t>(d[at + (byte_order == 1 ? i : 2 - i)]);
          v = (v << 8) | byte;
        }
      }
      // The mask picks a channel and the shift brings it down to bit 0: with a green mask of
      // 0x00FF00, 0x123456 gives 0x34.
      img.pixels.push_back({static_cast<uint8_t>((v & red) >> lowest_bit(red)),
                            static_cast<uint8_t>((v & green) >> lowest_bit(green)),
                            static_cast<uint8_t>((v & blue) >> lowest_bit(blue))});
    }
  }
  return true;
}

// The frame must fit on the screen at this position; the loops in compare see to that.
bool appears_at(const Image& screen, const Image& frame, int left, int top) {
  for (int y = 0; y < frame.height; y++) {
    for (int x = 0; x < frame.width; x++) {
      if (!(screen.at(left + x, top + y) == frame.at(x, y))) {
        return false;
      }
    }
  }
  return true;
}

// Each pixel `factor` times across and down, as a window scaled by a whole factor shows it.
Image scaled(const Image& picture, int factor) {
  Image out;
  out.width = picture.width * factor;
  out.height = picture.height * factor;
  for (int y = 0; y < out.height; y++) {
    for (int x = 0; x < out.width; x++) {
      // Integer division repeats the source pixel: with factor 2, columns 0 and 1 take column 0,
      // and columns 2 and 3 take column 1.
      out.pixels.push_back(picture.at(x / factor, y / factor));
    }
  }
  return out;
}

// The result becomes the exit status: 0 found, 1 not found, 2 for a bad factor or an unreadable
// file. The factor is tested first, so a scale that atoi turns into 0 never reaches the division
// in scaled.
int compare(const char* shot_path, const char* frame_path, int factor) {
  Image screen, picture;
  if (factor < 1 || !read_xwd(shot_path, screen) || !read_png(frame_path, picture)) {
    return 2;
  }
  const Image frame = scaled(picture, factor);
  // Anchored on the frame's first pixel unlike its corner (the gradient's first pixel), so a
  // plain screen is passed over quickly.
  int ax = 0, ay = 0;
  // A frame of one single colour finds no such pixel and keeps its corner as the anchor.
  for (int i = 0; i < frame.width * frame.height; i++) {
    if (!(frame.pixels[static_cast<size_t>(i)] == frame.pixels[0])) {
      ax = i % frame.width;
      ay = i / frame.width;
      break;
    }
  }
  const Rgb anchor = frame.at(ax, ay);
  // The sizes are signed, so a frame larger than the screen skips the loops and counts as not
  // found. The <= lets a frame touch the right or bottom edge.
  for (int top = 0; top + frame.height <= screen.height; top++) {
    for (int left = 0; left + frame.width <= screen.width; left++) {
      if (screen.at(left + ax, top + ay) == anchor && appears_at(screen, frame, left, top)) {
        std::printf("the frame is on the screen at %d,%d\n", left, top);
        return 0;
      }
    }
  }
  std::printf("the %dx%d frame is nowhere on the %dx%d screen\n", frame.width, frame.height,
              screen.width, screen.height);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "picture") == 0) {
    return write_picture(argv[2], std::atoi(argv[3]), std::atoi(argv[4])) ? 0 : 2;
  }
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "compare") == 0) {
    return compare(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 1);
  }
  if (argc == 5 && std::strcmp(argv[1], "pixel") == 0) {
    Image screen;
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    // The screen has to be read before the comparisons, as its size is known only then; a point
    // outside it gives status 2 and prints nothing.
    if (!read_xwd(argv[2], screen) || x < 0 || y < 0 || x >= screen.width || y >= screen.height) {
      return 2;
    }
    const Rgb& p = screen.at(x, y);
    std::printf("%02X%02X%02X\n", p.r, p.g, p.b);
    return 0;
  }
  std::fprintf(stderr, "usage: screenshot_compare picture FILE.bmp W H | compare SHOT.xwd "
                       "FRAME.png [SCALE] | pixel SHOT.xwd X Y\n");
  return 2;
}
