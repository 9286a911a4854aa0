// Decodes arbitrary bytes as a GIF file.
#include <cstddef>
#include <cstdint>

#include "graphics/fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::Picture picture;
  if (mv::decode_gif(mv::test::fuzz_engine(), {data, size}, "fuzz.gif", picture) == 0) {
    mv::test::check_picture(picture);
  }
  return 0;
}
