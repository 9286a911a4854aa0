/*
 * Searches one source at a time for a file name and notes in the caller's record where the file
 * was found, without loading its contents. The cache and the compiler items are scanned in memory,
 * a loose file is sought on disk, and a pack entry is reached through a hash index and then
 * confirmed by the name stored in the pack. A miss leaves the record untouched, so a caller can
 * try the sources one after another on the same record.
 */
#include "files/file_lookup.h"

#include <system_error>
#include <utility>

#include "common/checksum.h"
#include "common/sjis.h"
#include "files/file_types.h"
#include "files/native_path.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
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
        // Group and slot are positions, not references: they name this file only as long as the
        // cache keeps its order.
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
      find_native_path(engine.files->folder_listings, engine.paths.data_folder, name,
                       !engine.paths.allow_outside_files);
  std::error_code ec;
  // A folder with the requested name is a miss too. The error code overload turns a failed disk
  // query into a miss instead of an exception.
  if (!path || !std::filesystem::is_regular_file(*path, ec)) {
    return 0;
  }
  record.source = kSourceLoose;
  if (set_type) {
    record.type = file_type_from_name(name);
  }
  return kSourceLoose;
}

int find_pack_entry(const Engine& engine, FileRecord& record, std::string_view name,
                    FilePtr* opened) {
  const FilesState& files = *engine.files;
  // The hash only narrows the search, since different names can share one; the name read from the
  // pack decides.
  const std::vector<uint32_t> candidates = pack_index_candidates(files.index, crc32(name));
  std::string entry_name;
  uint8_t type = 0;
  for (uint32_t entry : candidates) {
    const int32_t pack = pack_of_entry(files.index, entry);
    const PackSlot& slot = files.packs[static_cast<size_t>(pack)];
    const uint32_t position = files.index.positions[entry];
    // A pack that cannot be read now holds nothing this lookup can use.
    FilePtr f = open_for_reading(slot.native);
    // The index counts positions from the pack start, so the base offset is added to find the
    // entry in a file where the pack begins later.
    if (!f || !read_entry_name(f.get(), slot.base_offset + position, entry_name, type) ||
        !sjis_equal_ignore_case(entry_name, name)) {
      continue;
    }
    // The entry position set below stays relative to the pack start: position 100 and an 8-byte
    // name give 100 + 1 + 8 + 1 = 110.
    record.source = kSourcePack;
    record.entry = static_cast<int32_t>(entry);
    record.pack = pack;
    record.type = type;
    // The compression byte follows the length byte, the name and the type byte.
    record.entry_position = static_cast<int32_t>(position + 1 + entry_name.size() + 1);
    if (opened != nullptr) {
      *opened = std::move(f);
    }
    return kSourcePack;
  }
  return 0;
}

}  // namespace mv
