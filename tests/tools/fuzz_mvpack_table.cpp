// The pack tool's reading of a pack made of arbitrary bytes: the table, the name checks and every
// entry's bytes, as list and extract read them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/pack_entry_bytes.h"
#include "pack_table.h"

namespace {

// The one scratch file every input is written to, removed at exit.
struct Scratch {
  Scratch() : path((std::filesystem::temp_directory_path() / "fuzz_mvpack_table_XXXXXX").string()) {
    int fd = mkstemp(path.data());
    if (fd >= 0) {
      close(fd);
    }
  }
  ~Scratch() { unlink(path.c_str()); }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Scratch scratch;
  const std::string& path = scratch.path;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    return 0;
  }
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  mvpack::PackTable table;
  std::string error;
  if (!mvpack::read_pack_table(path, table, error)) {
    return 0;
  }
  for (const mvpack::TableEntry& e : table.entries) {
    mvpack::entry_name_fault(e);
    std::vector<uint8_t> bytes;
    mv::EntryReadResult read =
        mv::read_entry_bytes(table.file.get(), 0, table.file_size, e.info.fields, bytes);
    if (read.fault == mv::EntryFault::kNone && bytes.size() != e.info.fields.plain_size) {
      __builtin_trap();
    }
    if (read.fault != mv::EntryFault::kNone && !bytes.empty()) {
      __builtin_trap();  // a failed read leaves no bytes
    }
  }
  return 0;
}
