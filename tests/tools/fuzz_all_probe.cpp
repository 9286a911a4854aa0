// A fuzz target for the test of scripts/fuzz-all, never run by it on its own: it crashes on the
// one input "CRASH now", recognised by a hash so that mutations do not find it from another seed.
#include <cstddef>
#include <cstdint>

namespace {

uint64_t fnv1a(const uint8_t* data, size_t size) {
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < size; i++) {
    h = (h ^ data[i]) * 1099511628211ull;
  }
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint64_t crash = fnv1a(reinterpret_cast<const uint8_t*>("CRASH now"), 9);
  if (fnv1a(data, size) == crash) {
    __builtin_trap();
  }
  return 0;
}
