/*
 * Finds a named file in one of several sources and reads it whole into the caller's record. The
 * work has two stages joined by the record: lookup fills in the source and its position, then
 * load_source picks the loader for that source. A caller can skip the first stage and load again
 * from a record resolved earlier. For a pack entry the open file travels from the first stage to
 * the second, so it need not be opened twice.
 */
#include "files/load_file.h"

#include <new>
#include <string>
#include <utility>

#include "files/file_lookup.h"
#include "files/native_path.h"
#include "files/pack_file.h"
#include "core/errors.h"
#include "core/engine.h"
#include "core/logs.h"
#include "files/files_state.h"

namespace mv {

namespace {

// A pack entry found leaves its pack open in `opened` for the load.
int lookup(const Engine& engine, FileRecord& record, std::string_view name, FilePtr& opened) {
  // The order sets the priority: a cached file hides a compiler item of the same name, which hides
  // a loose file, which hides a pack entry.
  if (int hit = find_cached_file(engine, record, name)) {
    return hit;
  }
  if (int hit = find_compiler_item(engine, record, name)) {
    return hit;
  }
  // With an appended archive in use, files in the data folder are not considered at all.
  if (!engine.paths.appended_archive_in_use) {
    // The type is not taken from the extension here, so a loose file resolved by load_file keeps
    // type 0.
    if (int hit = find_loose_file(engine, record, name, false)) {
      return hit;
    }
  }
  return find_pack_entry(engine, record, name, &opened);
}

// The cache and the item list keep their own bytes: the caller gets a copy.
int load_copy(Engine& engine, FileRecord& record, std::string_view name,
              const std::vector<uint8_t>& bytes) {
  try {
    record.data = bytes;
  } catch (const std::bad_alloc&) {
    report(engine, 104030, 1, {name});
    return -3;
  }
  record.size = static_cast<int32_t>(bytes.size());
  return 0;
}

int load_loose_file(Engine& engine, FileRecord& record, std::string_view name) {
  // The path is searched again because the record holds no path for a loose file; one that
  // vanished since the lookup is reported here.
  std::optional<std::filesystem::path> path =
      find_native_path(engine.files->folder_listings, engine.paths.data_folder, name,
                       !engine.paths.allow_outside_files);
  FilePtr f = path ? open_for_reading(*path) : nullptr;
  if (!f) {
    report(engine, 104010, 1, {name});
    return -3;
  }
  int64_t length = file_length(f.get());
  if (length < 0) {
    report(engine, 104010, 1, {name});
    return -3;
  }
  // The record keeps its size as a signed 32-bit number, so a longer file is refused before any
  // memory is requested.
  if (length > INT32_MAX) {
    report(engine, 104030, 1, {name});
    return -3;
  }
  try {
    record.data.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    report(engine, 104030, 1, {name});
    return -3;
  }
  if (!read_exact(f.get(), record.data.data(), record.data.size())) {
    return -3;
  }
  record.size = static_cast<int32_t>(length);
  return 0;
}

int load_source(Engine& engine, FileRecord& record, std::string_view name, FilePtr opened) {
  const FilesState& files = *engine.files;
  switch (record.source) {
    case kSourceLoose:
      return load_loose_file(engine, record, name);
    case kSourcePack:
      return load_pack_entry(engine, record, name, std::move(opened));
    case kSourceCompiler:
      // The indexes may come from an earlier lookup, and the list may have shrunk since, so they
      // are checked before use.
      if (record.item >= 0 && static_cast<size_t>(record.item) < files.compiler_items.size()) {
        return load_copy(engine, record, name, files.compiler_items[static_cast<size_t>(record.item)].data);
      }
      return -3;
    case kSourceCache:
      if (record.group >= 0 && static_cast<size_t>(record.group) < files.cache.size() &&
          record.slot >= 0 &&
          static_cast<size_t>(record.slot) < files.cache[static_cast<size_t>(record.group)].slots.size()) {
        const FileCacheGroup& group = files.cache[static_cast<size_t>(record.group)];
        return load_copy(engine, record, name, group.slots[static_cast<size_t>(record.slot)].data);
      }
      return -3;
    default:
      return -3;
  }
}

}  // namespace

// Searches again with the confinement off: a name still not found is simply absent and nothing is
// written. It also stays silent when links may lead outside anyway, and when loose files are not
// searched.
void explain_refused_link(Engine& engine, std::string_view name) {
  if (engine.paths.allow_outside_files || engine.paths.appended_archive_in_use ||
      !find_native_path(engine.paths.data_folder, name, false)) {
    return;
  }
  const std::string text(name);
  write_info_line(engine, "ERR",
                  "the file %s is reached through a link that leads outside the game folder; "
                  "start the game with --allow-outside-files to allow it",
                  text.c_str());
}

int load_file(Engine& engine, FileRecord& record, std::string_view name, bool report_missing,
              bool resolve) {
  record.data.clear();
  record.size = 0;
  FilePtr opened;
  // Without `resolve` the record's source and position must already be set by an earlier lookup.
  // `opened` then stays null, and a pack entry's loader has to open the pack itself.
  if (resolve) {
    record.source = kSourceNone;
    record.type = 0;
    if (lookup(engine, record, name, opened) <= 0) {
      if (report_missing) {
        explain_refused_link(engine, name);
        report(engine, 104060, 1, {name});
      }
      return -1;
    }
  }
  int result = load_source(engine, record, name, std::move(opened));
  // A loader may fail after it has sized or partly filled the buffer, so the data is dropped here
  // for all sources alike.
  if (result != 0) {
    record.data.clear();
    record.data.shrink_to_fit();
    record.size = 0;
  }
  return result;
}

}  // namespace mv
