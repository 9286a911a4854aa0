// Ogg images through vorbisfile's in-memory callbacks and the Ogg stream.
#include "sound/fuzz_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::sound::test::fuzz_stream(data, size, mv::sound::DecoderKind::Ogg);
  return 0;
}
