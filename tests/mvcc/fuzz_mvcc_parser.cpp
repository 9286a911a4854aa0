// Compiles arbitrary bytes as a source file (includes resolve to nothing): every fault must be
// reported, never crash or read outside a buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mvcc/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string source(reinterpret_cast<const char*>(data), size);
  auto read = [&](const std::string& path) -> std::optional<std::string> {
    if (path == "main.mvs") return source;
    return std::nullopt;
  };
  mv::mvcc::CompileResult result = mv::mvcc::compile({"main.mvs"}, read);
  (void)result.diagnostics.text();
  return 0;
}
