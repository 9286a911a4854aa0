// Decodes arbitrary bytes as a PNG file. Chunk CRCs are recomputed first, so mutated inputs get
// past libpng's checksum test into the chunk and row code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/checksum.h"
#include "graphics/fuzz_engine.h"

namespace {

void fix_chunk_crcs(std::vector<uint8_t>& file) {
  for (size_t pos = 8; pos + 12 <= file.size();) {
    uint32_t length = (uint32_t{file[pos]} << 24) | (uint32_t{file[pos + 1]} << 16) |
                      (uint32_t{file[pos + 2]} << 8) | file[pos + 3];
    if (length > file.size() - pos - 12) {
      return;
    }
    uint32_t crc = mv::crc32(0, file.data() + pos + 4, length + 4);
    for (int i = 0; i < 4; i++) {
      file[pos + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
    pos += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  fix_chunk_crcs(file);
  mv::Picture picture;
  if (mv::decode_png(mv::test::fuzz_engine(), file, "fuzz.png", picture) == 0) {
    mv::test::check_picture(picture);
  }
  return 0;
}
