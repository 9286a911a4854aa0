#include "files/file_lookup.h"

#include <system_error>

#include "common/sjis.h"
#include "files/file_types.h"
#include "files/native_path.h"
#include "files/pack_index.h"
#include "core/engine.h"
#include "files/files_state.h"

namespace mv {

int find_cached_file(const Engine& engine, FileRecord& record, std::string_view name) {
  const auto& cache = engine.files->cache;
  for (size_t g = 0; g < cache.size(); g++) {
    for (size_t s = 0; s < cache[g].slots.size(); s++) {
      if (sjis_equal_ignore_case(cache[g].slots[s].name, name)) {
        record.source = kSourceCache;
        record.group = static_cast<int32_t>(g);
        record.slot = static_cast<int32_t>(s);
        record.type = cache[g].slots[s].type;
        return kSourceCache;
      }
    }
  }
  return 0;
}

int find_compiler_item(const Engine& engine, FileRecord& record, std::string_view name) {
  const auto& items = engine.files->compiler_items;
  for (size_t i = 0; i < items.size(); i++) {
    if (sjis_equal_ignore_case(items[i].name, name)) {
      record.source = kSourceCompiler;
      record.item = static_cast<int32_t>(i);
      return kSourceCompiler;
    }
  }
  return 0;
}

int find_loose_file(const Engine& engine, FileRecord& record, std::string_view name, bool set_type) {
  std::optional<std::filesystem::path> path =
      find_native_path(engine.files->folder_listings, engine.paths.data_folder, name);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) {
    return 0;
  }
  record.source = kSourceLoose;
  if (set_type) {
    record.type = file_type_from_name(name);
  }
  return kSourceLoose;
}

int find_pack_entry(const Engine& engine, FileRecord& record, std::string_view name) {
  const PackIndex& index = engine.files->index;
  int32_t i = find_in_pack_index(index, name);
  if (i < 0) {
    return 0;
  }
  const PackIndexEntry& e = index.entries[static_cast<size_t>(i)];
  record.source = kSourcePack;
  record.entry = i;
  record.pack = e.pack;
  record.type = e.type;
  // The compression byte follows the length byte, the name and the type byte.
  record.entry_position = static_cast<int32_t>(e.name_position + 1 + e.name_size + 1);
  return kSourcePack;
}

}  // namespace mv
