// Reading the registered packs' entry tables into the index.
#include <algorithm>
#include <new>

#include "common/byte_reader.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/errors.h"
#include "files/files_state.h"
#include "files/pack_errors.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "files/pack_index.h"
#include "files/pack_keys.h"
#include "platform/fresh_memory.h"

namespace mv {

namespace {

constexpr std::string_view kSettingsScriptName = "mvbin\\mvcfg.mbn";
constexpr char kAppendedArchivePath[] = "\x01";

bool is_settings_script(const uint8_t* stored, uint8_t size) {
  if (size != kSettingsScriptName.size()) {
    return false;
  }
  char plain[kSettingsScriptName.size()];
  decode_pack_name({stored, size}, plain);
  return sjis_equal_ignore_case({plain, size}, kSettingsScriptName);
}

// Room for `n` entries, mapped at once.
void make_room(std::vector<uint32_t>& array, size_t n) {
  array.reserve(n);
  platform::prefault(array.data(), n * sizeof(uint32_t));
}

// Reads one pack's table from the file held open since registration and appends its entries to
// the index in table order. `table` is scratch, kept between packs.
int add_pack_entries(Engine& engine, int32_t pack_number, std::vector<uint8_t>& table,
                     PackLinking& linking) {
  FilesState& files = *engine.files;
  const PackSlot& pack = files.packs[static_cast<size_t>(pack_number)];
  OpenPack& open = files.open_packs[static_cast<size_t>(pack_number)];
  if (!read_at(open.file.get(), pack.base_offset + kPackHeaderSize, open.table_size, table)) {
    report_damaged_pack(engine, pack.path, "the entry table cannot be read");
    return -1;
  }
  PackIndex& index = files.index;
  index.pack_starts.push_back(static_cast<uint32_t>(index.hashes.size()));
  // Each entry's bounds are checked once; the fields are then read in place.
  const uint8_t* p = table.data();
  const uint8_t* const end = p + table.size();
  for (uint32_t i = 0; i < open.entry_count; i++) {
    const size_t left = static_cast<size_t>(end - p);
    const uint8_t name_size = left >= kEntryFixedSize ? decode_name_length(p[4]) : 0;
    if (left < kEntryFixedSize + size_t{name_size}) {
      report_damaged_pack(engine, pack.path, "an entry runs past the entry table");
      return -1;
    }
    const uint8_t* after_name = p + 5 + name_size;
    PackEntryFields fields;
    fields.compression = after_name[1];
    fields.plain_size = load_le32(after_name + 2);
    fields.stored_size = load_le32(after_name + 6);
    fields.data_offset = load_le32(after_name + 10);
    if (!entry_data_in_pack(fields, open.pack_size)) {
      std::string name;
      decode_pack_name({p + 5, name_size}, name);
      report_damaged_entry(engine, pack.path, name, "its data lies beyond the end of the pack");
      return -1;
    }
    if (is_settings_script(p + 5, name_size)) {
      files.packed_settings = true;
    }
    const size_t name_position = kPackHeaderSize + static_cast<size_t>(p - table.data()) + 4;
    add_pack_entry(index, linking, load_le32(p), static_cast<uint32_t>(name_position));
    p += kEntryFixedSize + name_size;
  }
  return 0;
}

// The names of the entries that may repeat, read again from their packs, still open.
int read_meeting_names(Engine& engine, const std::vector<uint32_t>& meeting,
                       std::vector<std::string>& names) {
  FilesState& files = *engine.files;
  names.resize(meeting.size());
  uint8_t type = 0;
  for (size_t m = 0; m < meeting.size(); m++) {
    const size_t pack = static_cast<size_t>(pack_of_entry(files.index, meeting[m]));
    const PackSlot& slot = files.packs[pack];
    if (!read_entry_name(files.open_packs[pack].file.get(), slot.base_offset + files.index.positions[meeting[m]], names[m],
                         type)) {
      report_damaged_pack(engine, slot.path, "the entry table cannot be read");
      return -1;
    }
  }
  return 0;
}

// Settles the names found more than once.
int settle_repeated_names(Engine& engine, const PackLinking& linking) {
  FilesState& files = *engine.files;
  const std::vector<uint32_t> meeting = meeting_entries(files.index, linking);
  if (meeting.empty()) {
    return 0;
  }
  std::vector<std::string> names;
  if (read_meeting_names(engine, meeting, names) != 0) {
    return -1;
  }
  int64_t repeated = resolve_repeated_names(files.index, files.packs, meeting, names);
  if (repeated >= 0) {
    const size_t m = static_cast<size_t>(
        std::lower_bound(meeting.begin(), meeting.end(), static_cast<uint32_t>(repeated)) -
        meeting.begin());
    report(engine, 104150, 0, {names[m]});
    return -1;
  }
  return 0;
}

int build_index(Engine& engine) {
  FilesState& files = *engine.files;
  if (engine.paths.appended_archive_in_use) {
    if (register_pack(engine, kAppendedArchivePath, engine.paths.executable_path,
                      engine.paths.archive_base_offset, false) != 0) {
      return -1;
    }
  } else if (scan_pack_folders(engine) != 0) {
    return -1;
  }

  PackIndex& index = files.index;
  index = {};
  make_room(index.hashes, files.entry_total);
  make_room(index.positions, files.entry_total);
  make_room(index.chain, files.entry_total);
  PackLinking linking;
  start_linking(index, linking, files.entry_total);
  std::vector<uint8_t> table;
  for (size_t p = 0; p < files.packs.size(); p++) {
    if (add_pack_entries(engine, static_cast<int32_t>(p), table, linking) != 0) {
      return -1;
    }
  }
  return settle_repeated_names(engine, linking);
}

}  // namespace

int build_pack_index(Engine& engine) {
  int result = -1;
  try {
    result = build_index(engine);
  } catch (const std::bad_alloc&) {
    report(engine, 100010, 1);
  }
  engine.files->open_packs.clear();  // whatever stopped the build, no pack stays open
  return result;
}

}  // namespace mv
