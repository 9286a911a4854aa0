// Counts the bright pixels (text drawn in white) of a rectangle of a dumped frame:
//   frame_check FILE.png X Y W H
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// A printed count comes with exit status 0, even when the count is 0; a wrong argument count or a
// file that can't be read or decoded gives status 2 and the reason on stderr.
int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: frame_check FILE.png X Y W H\n");
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) {
    std::fprintf(stderr, "frame_check: cannot read %s: %s\n", argv[1], image.message);
    return 2;
  }
  // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it: three
  // bytes a pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "frame_check: cannot decode %s: %s\n", argv[1], image.message);
    return 2;
  }
  const long x0 = std::atol(argv[2]), y0 = std::atol(argv[3]);
  const long w = std::atol(argv[4]), h = std::atol(argv[5]);
  long bright = 0;
  for (long y = y0; y < y0 + h && y < static_cast<long>(image.height); y++) {
    for (long x = x0; x < x0 + w && x < static_cast<long>(image.width); x++) {
      const unsigned char* p = &rgb[static_cast<size_t>((y * image.width + x) * 3)];
      // The three channels must sum to more than 384: 128+128+128 is not counted, 129+128+128 is.
      bright += p[0] + p[1] + p[2] > 384 ? 1 : 0;
    }
  }
  std::printf("%ld\n", bright);
  return 0;
}
