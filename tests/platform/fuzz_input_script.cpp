// The headless input script parser on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/input_script.h"

// A refused script is as good an outcome as a parsed one, so the result is dropped. The explicit
// size lets NUL bytes through.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<mv::platform::ScriptAction> actions;
  std::string error;
  mv::platform::parse_input_script(
      std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", actions, error);
  return 0;
}
