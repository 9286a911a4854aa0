// Loads every entry of a pack made of arbitrary bytes: reading, inflating, verifying, repairing.
#include "files/load_file.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "fuzz_pack.h"
#include "core/engine.h"
#include "files/files_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::test::TestEngine t;
  if (mv::test::index_fuzz_pack(t, data, size) != 0 || t.engine.files->packs.empty()) {
    return 0;
  }
  const mv::PackIndex& index = t.engine.files->index;
  const mv::PackSlot& pack = t.engine.files->packs.front();
  mv::FilePtr f = mv::open_for_reading(pack.native);
  for (size_t i = 0; i < index.hashes.size() && f; i++) {
    std::string name;
    uint8_t type = 0;
    if (!mv::read_entry_name(f.get(), pack.base_offset + index.positions[i], name, type)) {
      __builtin_trap();  // the build checked every name lies in the table
    }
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
