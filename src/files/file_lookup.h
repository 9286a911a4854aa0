// The four single-source lookups behind load file, in the order it tries them; the media-name
// resolver uses them too. Each returns the source number on a hit (and fills the record's
// source and the fields of that source), 0 on a miss.
#pragma once

#include <string_view>

#include "files/pack_file.h"

#include "files/load_file.h"

namespace mv {

// Groups 0 to 3, slots in order, names ignoring case; sets group, slot and type.
int find_cached_file(const Engine& engine, FileRecord& record, std::string_view name);

// Item names in list order, ignoring case; sets item.
int find_compiler_item(const Engine& engine, FileRecord& record, std::string_view name);

// A regular file below the data folder; with `set_type`, type from the name's extension.
int find_loose_file(const Engine& engine, FileRecord& record, std::string_view name, bool set_type);

// The pack index: a miss touches no file, an entry with the name's hash has its name read from
// its pack. Sets entry, pack, type and the entry position. With `opened`, the pack of the entry
// found is handed there, open, for the load that follows at once.
int find_pack_entry(const Engine& engine, FileRecord& record, std::string_view name,
                    FilePtr* opened = nullptr);

// Loads a record whose source is a pack entry: read, inflate, verify and repair. `opened` is the
// record's pack as find_pack_entry left it, or null to open it here.
int load_pack_entry(Engine& engine, FileRecord& record, std::string_view name,
                    FilePtr opened = nullptr);

}  // namespace mv
