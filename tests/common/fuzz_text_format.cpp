// Formats arbitrary bytes as a format text (error texts come from a game's files).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view format(reinterpret_cast<const char*>(data), size);
  const mv::FormatArg args[] = {"text", 12345, 2.5, -7};
  std::string out = mv::format_text(format, args, 4096);
  return out.size() <= 4096 ? 0 : 1;
}
