// Builds the pack index from arbitrary bytes standing as a pack.
#include <algorithm>

#include "files/pack_index.h"
#include "fuzz_pack.h"
#include "files/files_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::test::TestEngine t;
  if (mv::test::index_fuzz_pack(t, data, size) == 0) {
    // Every entry is reached by a lookup of its hash, once.
    const mv::PackIndex& index = t.engine.files->index;
    for (uint32_t i = 0; i < index.hashes.size(); i++) {
      const std::vector<uint32_t> found = mv::pack_index_candidates(index, index.hashes[i]);
      if (std::count(found.begin(), found.end(), i) != 1) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
