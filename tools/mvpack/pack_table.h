// Reading a pack's header and entry table from its file, without reading the entries' data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/pack_file.h"
#include "files/pack_format.h"

namespace mvpack {

struct TableEntry {
  std::string name;  // plain, Shift-JIS
  mv::PackEntryInfo info;
};

struct PackTable {
  mv::FilePtr file;
  uint64_t file_size = 0;
  int32_t version = 0;
  std::vector<TableEntry> entries;
};

// Opens `path` and reads its table. False with `error` set (naming the file) when it is no pack
// or its table is damaged.
bool read_pack_table(const std::string& path, PackTable& table, std::string& error);

// Why the engine would not serve this entry under its name, or nullptr: a NUL byte in the name, a
// hash that is not the name's, an unknown type code.
const char* entry_name_fault(const TableEntry& entry);

}  // namespace mvpack
