// Builds the pack index from arbitrary bytes standing as a pack.
#include "fuzz_pack.h"
#include "files/files_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::test::TestEngine t;
  if (mv::test::index_fuzz_pack(t, data, size) == 0) {
    const mv::PackIndex& index = t.engine.files->index;
    for (size_t i = 1; i < index.hashes.size(); i++) {
      if (index.hashes[i - 1] > index.hashes[i]) {
        __builtin_trap();  // the lookup's binary search needs sorted hashes
      }
    }
  }
  return 0;
}
