// Compares a block of one PNG picture with a block of another, colour by colour (alpha is not
// compared): the demo's save test checks with it that a loaded thumbnail is on the screen.
// usage: check_region PICTURE X Y SOURCE SOURCE_X SOURCE_Y WIDTH HEIGHT
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

bool read_png(const char* path, Rgba& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) {
    std::fprintf(stderr, "check_region: cannot read %s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
    std::fprintf(stderr, "check_region: cannot decode %s: %s\n", path, image.message);
    return false;
  }
  return true;
}

bool inside(const Rgba& p, int x, int y, int w, int h) {
  return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= p.width && y + h <= p.height;
}

const unsigned char* at(const Rgba& p, int x, int y) {
  return &p.pixels[(static_cast<size_t>(y) * p.width + x) * 4];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 9) {
    std::fprintf(stderr, "usage: check_region PICTURE X Y SOURCE SOURCE_X SOURCE_Y WIDTH HEIGHT\n");
    return 2;
  }
  Rgba picture;
  Rgba source;
  if (!read_png(argv[1], picture) || !read_png(argv[4], source)) {
    return 2;
  }
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const int sx = std::atoi(argv[5]), sy = std::atoi(argv[6]);
  const int w = std::atoi(argv[7]), h = std::atoi(argv[8]);
  if (!inside(picture, x, y, w, h) || !inside(source, sx, sy, w, h)) {
    std::fprintf(stderr, "check_region: the block does not lie inside both pictures\n");
    return 2;
  }
  for (int j = 0; j < h; j++) {
    for (int i = 0; i < w; i++) {
      const unsigned char* a = at(picture, x + i, y + j);
      const unsigned char* b = at(source, sx + i, sy + j);
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
        std::fprintf(stderr, "check_region: %s differs at %d, %d: %d %d %d instead of %d %d %d\n",
                     argv[1], x + i, y + j, a[0], a[1], a[2], b[0], b[1], b[2]);
        return 1;
      }
    }
  }
  return 0;
}
