// The movie demuxers and decoders on arbitrary bytes, read through the in-memory I/O context.
// A few dozen frames per input are enough to reach every stream's decoder; more only spends time.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/movie/movie_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kChunkLimit = 48;
  std::string error;
  auto decoder = mv::platform::MovieDecoder::open_memory(std::span<const uint8_t>(data, size),
                                                         {32, 24, 22050, 1}, error);
  if (!decoder) {
    return 0;
  }
  mv::platform::MovieChunk chunk;
  for (int i = 0; i < kChunkLimit && decoder->next(chunk); i++) {
  }
  return 0;
}
