// Decodes arbitrary bytes as a BMP file.
#include <cstddef>
#include <cstdint>

#include "graphics/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::Picture picture;
  if (mv::decode_bmp(mv::test::fuzz_engine(), {data, size}, "fuzz.bmp", picture) == 0) {
    mv::test::check_picture(picture);
  }
  return 0;
}
