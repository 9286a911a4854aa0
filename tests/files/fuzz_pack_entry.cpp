// Loads every entry of a pack made of arbitrary bytes: reading, inflating, verifying, repairing.
#include "files/load_file.h"
#include "fuzz_pack.h"
#include "core/engine.h"
#include "files/files_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::test::TestEngine t;
  if (mv::test::index_fuzz_pack(t, data, size) != 0) {
    return 0;
  }
  const mv::PackIndex& index = t.engine.files->index;
  for (size_t i = 0; i < index.hashes.size(); i++) {
    std::string name(mv::pack_entry_name(index, i));
    mv::FileRecord record;
    int result = mv::load_file(t.engine, record, name, false, true);
    if (result == 0 && record.data.size() != static_cast<size_t>(record.size)) {
      __builtin_trap();
    }
    if (result != 0 && !record.data.empty()) {
      __builtin_trap();  // a failed load leaves no buffer
    }
  }
  return 0;
}
