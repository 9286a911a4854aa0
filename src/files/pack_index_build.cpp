// Reading the registered packs' entry tables into the index.
#include <new>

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

// Reads one pack's table (one read) and appends its entries to the index in table order.
int add_pack_entries(Engine& engine, int32_t pack_number) {
  FilesState& files = *engine.files;
  const PackSlot& pack = files.packs[static_cast<size_t>(pack_number)];
  FilePtr f = open_for_reading(pack.native);
  if (!f) {
    report(engine, 901040, 1, {pack.path});
    return -1;
  }
  int64_t length = file_length(f.get());
  uint64_t pack_size = length > 0 && static_cast<uint64_t>(length) > pack.base_offset
                           ? static_cast<uint64_t>(length) - pack.base_offset
                           : 0;
  std::vector<uint8_t> head;
  PackHeader header;
  if (!read_at(f.get(), pack.base_offset, std::min<uint64_t>(pack_size, kPackHeaderSize), head) ||
      !has_pack_magic(head) || !parse_pack_header(head, header)) {
    report_damaged_pack(engine, pack.path, "the header changed or is cut short");
    return -1;
  }
  if (const char* why = check_pack_table_bounds(header, pack_size)) {
    report_damaged_pack(engine, pack.path, why);
    return -1;
  }
  if (files.index.hashes.size() + header.entry_count > kMaxPackEntries) {
    report(engine, 104140, 1, {static_cast<int>(kMaxPackEntries)});
    return -1;
  }
  std::vector<uint8_t> table;
  if (!read_at(f.get(), pack.base_offset + kPackHeaderSize, header.table_size, table)) {
    report_damaged_pack(engine, pack.path, "the entry table cannot be read");
    return -1;
  }
  f.reset();

  // Each entry's bounds are checked once; the fields are then read in place.
  PackIndex& index = files.index;
  const uint8_t* p = table.data();
  const uint8_t* const end = p + table.size();
  for (uint32_t i = 0; i < header.entry_count; i++) {
    const size_t left = static_cast<size_t>(end - p);
    const uint8_t name_size = left >= kEntryFixedSize ? decode_name_length(p[4]) : 0;
    if (left < kEntryFixedSize + size_t{name_size}) {
      report_damaged_pack(engine, pack.path, "an entry runs past the entry table");
      return -1;
    }
    const uint32_t hash = load_le32(p);
    const uint32_t name_position = static_cast<uint32_t>(kPackHeaderSize + (p - table.data()) + 4);
    const uint8_t* after_name = p + 5 + name_size;
    const size_t name_offset = index.names.size();
    index.names.resize(name_offset + name_size);
    decode_pack_name({p + 5, name_size}, index.names.data() + name_offset);
    const std::string_view name = std::string_view(index.names).substr(name_offset, name_size);
    PackEntryFields fields;
    fields.compression = after_name[1];
    fields.plain_size = load_le32(after_name + 2);
    fields.stored_size = load_le32(after_name + 6);
    fields.data_offset = load_le32(after_name + 10);
    if (!entry_data_in_pack(fields, pack_size)) {
      report_damaged_entry(engine, pack.path, name, "its data lies beyond the end of the pack");
      return -1;
    }
    if (name_size == kSettingsScriptName.size() &&
        sjis_equal_ignore_case(name, kSettingsScriptName)) {
      files.packed_settings = true;
    }
    index.hashes.push_back(hash);
    index.entries.push_back({pack_number, name_position, static_cast<uint32_t>(name_offset),
                             name_size, after_name[0]});
    p += kEntryFixedSize + name_size;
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

  files.index = {};
  files.index.hashes.reserve(files.entry_total);
  files.index.entries.reserve(files.entry_total);
  files.index.names.reserve(size_t{files.entry_total} * 32);
  for (size_t p = 0; p < files.packs.size(); p++) {
    if (add_pack_entries(engine, static_cast<int32_t>(p)) != 0) {
      return -1;
    }
  }
  const std::vector<uint32_t> order = order_by_hash(files.index.hashes);
  int64_t repeated = resolve_repeated_names(files.index, files.packs, order);
  if (repeated >= 0) {
    report(engine, 104150, 0, {pack_entry_name(files.index, static_cast<size_t>(repeated))});
    return -1;
  }
  sort_pack_index(files.index, order);
  return 0;
}

}  // namespace

int build_pack_index(Engine& engine) {
  try {
    return build_index(engine);
  } catch (const std::bad_alloc&) {
    report(engine, 100010, 1);
    return -1;
  }
}

}  // namespace mv
