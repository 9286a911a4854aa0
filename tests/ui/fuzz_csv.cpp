// The CSV walk on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "ui/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::csv_elements(std::span<const uint8_t>(data, size));
  return 0;
}
