// WAV images through the RIFF parser and the WAV stream.
#include "sound/fuzz_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::sound::test::fuzz_stream(data, size, mv::sound::DecoderKind::Wav);
  return 0;
}
