// The compiler's hand-over is outside bytes: the first four bytes are the announced item count,
// the rest the data block; the control block's folder is read from the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "devtools/compiler_link_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  const uint32_t count = mv::link::get_u32(bytes, 0);
  std::vector<mv::link::Item> items;
  std::string error;
  mv::link::read_items(bytes.subspan(size < 4 ? size : 4), count, items, error);
  (void)mv::link::get_folder(bytes);
  (void)mv::link::get_u32(bytes, mv::link::kDataSize);
  return 0;
}
