// Image-set tables on arbitrary bytes: every entry accepted must lie inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/image_set_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<mv::ImageSetEntry> entries;
  std::string error;
  if (mv::parse_image_set(std::span<const uint8_t>(data, size), entries, error)) {
    for (const mv::ImageSetEntry& e : entries) {
      if (e.size > 0 && static_cast<uint64_t>(e.offset) + static_cast<uint64_t>(e.size) > size) {
        std::abort();
      }
    }
  }
  return 0;
}
