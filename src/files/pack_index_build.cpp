// Reading the registered packs' entry tables into the index.
#include <new>
#include <utility>

#include "common/byte_reader.h"
#include "files/pack_keys.h"
#include "common/sjis.h"
#include "files/pack_errors.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "files/pack_index.h"
#include "core/errors.h"
#include "core/engine.h"
#include "files/files_state.h"

namespace mv {

namespace {

constexpr std::string_view kSettingsScriptName = "mvbin\\mvcfg.mbn";
constexpr char kAppendedArchivePath[] = "\x01";

// Reads one pack's table from the file held open since registration and appends its entries to
// the index in table order. The names go from `name_end` on, in room made for every pack's names
// already. `table` is scratch, kept between packs.
int add_pack_entries(Engine& engine, int32_t pack_number, std::vector<uint8_t>& table,
                     size_t& name_end) {
  FilesState& files = *engine.files;
  const PackSlot& pack = files.packs[static_cast<size_t>(pack_number)];
  OpenPack& open = files.open_packs[static_cast<size_t>(pack_number)];
  if (!read_at(open.file.get(), pack.base_offset + kPackHeaderSize, open.table_size, table)) {
    report_damaged_pack(engine, pack.path, "the entry table cannot be read");
    return -1;
  }
  open.file.reset();

  // Each entry's bounds are checked once; the fields are then read in place. The arrays hold
  // room for every pack's entries already, so nothing below allocates.
  PackIndex& index = files.index;
  const uint8_t* p = table.data();
  const uint8_t* const end = p + table.size();
  for (uint32_t i = 0; i < open.entry_count; i++) {
    const size_t left = static_cast<size_t>(end - p);
    const uint8_t name_size = left >= kEntryFixedSize ? decode_name_length(p[4]) : 0;
    if (left < kEntryFixedSize + size_t{name_size}) {
      report_damaged_pack(engine, pack.path, "an entry runs past the entry table");
      return -1;
    }
    const size_t name_offset = name_end;
    if (name_end + name_size > index.names.size()) {
      // Only where this name takes the room of later entries, which will not fit: the table is
      // refused when the walk gets there, after the faults of the entries before it.
      index.names.resize(name_end + name_size);
    }
    decode_pack_name({p + 5, name_size}, index.names.data() + name_offset);
    const std::string_view name(index.names.data() + name_offset, name_size);
    name_end += name_size;
    const uint8_t* after_name = p + 5 + name_size;
    PackEntryFields fields;
    fields.compression = after_name[1];
    fields.plain_size = load_le32(after_name + 2);
    fields.stored_size = load_le32(after_name + 6);
    fields.data_offset = load_le32(after_name + 10);
    if (!entry_data_in_pack(fields, open.pack_size)) {
      report_damaged_entry(engine, pack.path, name, "its data lies beyond the end of the pack");
      return -1;
    }
    if (name_size == kSettingsScriptName.size() &&
        sjis_equal_ignore_case(name, kSettingsScriptName)) {
      files.packed_settings = true;
    }
    const size_t name_position = kPackHeaderSize + static_cast<size_t>(p - table.data()) + 4;
    index.hashes.push_back(load_le32(p));
    index.entries.push_back({pack_number, static_cast<uint32_t>(name_position),
                             static_cast<uint32_t>(name_offset), name_size, after_name[0]});
    p += kEntryFixedSize + name_size;
  }
  return 0;
}

int add_all_entries(Engine& engine) {
  FilesState& files = *engine.files;
  // Every table's size less its entries' fixed parts bounds its names where all its entries fit:
  // one allocation for all.
  size_t name_bound = 0;
  for (const OpenPack& open : files.open_packs) {
    name_bound += open.table_size - size_t{open.entry_count} * kEntryFixedSize;
  }
  files.index = {};
  files.index.hashes.reserve(files.entry_total);
  files.index.entries.reserve(files.entry_total);
  files.index.names.resize(name_bound);
  std::vector<uint8_t> table;
  size_t name_end = 0;
  for (size_t p = 0; p < files.packs.size(); p++) {
    if (add_pack_entries(engine, static_cast<int32_t>(p), table, name_end) != 0) {
      return -1;
    }
  }
  files.index.names.resize(name_end);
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

  if (add_all_entries(engine) != 0) {
    return -1;
  }
  std::vector<uint32_t> order = order_by_hash(files.index.hashes);
  int64_t repeated = resolve_repeated_names(files.index, files.packs, order);
  if (repeated >= 0) {
    report(engine, 104150, 0, {pack_entry_name(files.index, static_cast<size_t>(repeated))});
    return -1;
  }
  sort_pack_index(files.index, std::move(order));
  return 0;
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
