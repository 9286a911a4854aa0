// Loading one pack entry: its stored bytes, inflated when compressed, checked against the entry's
// Adler-32 and, when damaged, repaired in memory from the recovery record behind them.
#include <string>
#include <utility>

#include "common/byte_reader.h"
#include "core/logs.h"
#include "files/file_lookup.h"
#include "files/pack_entry_bytes.h"
#include "files/pack_errors.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "core/engine.h"
#include "core/errors.h"
#include "files/files_state.h"

namespace mv {

namespace {

// [%s] ファイルに破損が見つかりました。修復を試みます。
constexpr char kDamageFound[] =
    "[%s] \x83t\x83@\x83" "C\x83\x8B\x82\xC9\x94j\x91\xB9\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8"
    "\x82\xDC\x82\xB5\x82\xBD\x81" "B\x8F" "C\x95\x9C\x82\xF0\x8E\x8E\x82\xDD\x82\xDC\x82\xB7\x81" "B";
// [%s] ファイルの修復に成功しました。
constexpr char kRepairSucceeded[] =
    "[%s] \x83t\x83@\x83" "C\x83\x8B\x82\xCC\x8F" "C\x95\x9C\x82\xC9\x90\xAC\x8C\xF7\x82\xB5\x82"
    "\xDC\x82\xB5\x82\xBD\x81" "B";

}  // namespace

// Returns 0 with the data in `record`, -2 when the entry's contents are unusable, and -3 when it
// could not be got at: no valid pack or position, a failed open or read, no memory, or an unknown
// compression.
int load_pack_entry(Engine& engine, FileRecord& record, std::string_view requested,
                    FilePtr opened) {
  const std::vector<PackSlot>& packs = engine.files->packs;
  if (record.pack < 0 || static_cast<size_t>(record.pack) >= packs.size() ||
      record.entry_position < 0) {
    return -3;
  }
  const PackSlot& pack = packs[static_cast<size_t>(record.pack)];
  const std::string name(requested);
  // A file the caller has already opened is used instead of opening the pack again. Either way `f`
  // owns it and closes it on every return.
  FilePtr f = opened ? std::move(opened) : open_for_reading(pack.native);
  if (!f) {
    report(engine, 901040, 1, {pack.path});
    return -3;
  }
  int64_t length = file_length(f.get());
  // A failed length query (-1) becomes 0, which makes the pack size 0 and so fails the bounds
  // check below.
  const uint64_t pack_end = length > 0 ? static_cast<uint64_t>(length) : 0;
  const uint64_t pack_size = pack_end > pack.base_offset ? pack_end - pack.base_offset : 0;

  std::vector<uint8_t> bytes;
  PackEntryFields fields;
  // The position counts from the pack's start, not the file's. The sum is 64-bit and cannot wrap:
  // in a pack of 100 bytes, position 83 just fits its 17 bytes and 84 is refused.
  if (uint64_t{static_cast<uint32_t>(record.entry_position)} + kEntryFieldsSize > pack_size ||
      !read_at(f.get(), pack.base_offset + static_cast<uint32_t>(record.entry_position),
               kEntryFieldsSize, bytes)) {
    report_damaged_entry(engine, pack.path, name, "its entry lies beyond the end of the pack");
    return -2;
  }
  ByteReader reader(bytes);
  // Needs no check of the reader, as read_at delivered exactly the 17 bytes that the five fields
  // take (1 + 4 * 4).
  read_pack_entry_fields(reader, fields);
  std::vector<uint8_t> plain;
  EntryReadResult read = read_entry_bytes(f.get(), pack.base_offset, pack_end, fields, plain);
  // Logged ahead of the fault, so a repair that failed still leaves its first line in the log.
  if (read.damage_found) {
    write_info_line(engine, "", kDamageFound, name.c_str());
  }
  if (read.repaired) {
    write_info_line(engine, "", kRepairSucceeded, name.c_str());
  }
  switch (read.fault) {
    case EntryFault::kNone:
      break;
    case EntryFault::kUnknownCompression:
      report(engine, 901040, 1, {pack.path});
      return -3;
    case EntryFault::kOutsidePack:
      report_damaged_entry(engine, pack.path, name, "its sizes do not fit the pack");
      return -2;
    case EntryFault::kNoMemory:
      report(engine, 104030, 1, {name});
      return -3;
    case EntryFault::kUnreadable:
      report(engine, 104010, 1, {name});
      return -3;
    case EntryFault::kDamaged:
      report(engine, 104100, 1, {pack.path, name});
      return -2;
    case EntryFault::kTooLong:
      report(engine, 900040, 1, {name});
      return -2;
    case EntryFault::kInflateFailed:
      report(engine, 106010, 1, {name});
      return -2;
  }
  // The record changes only here, so a failed load leaves it as it was. The cast cannot overflow,
  // because read_entry_bytes refuses plain sizes above INT32_MAX.
  record.size = static_cast<int32_t>(fields.plain_size);
  record.data = std::move(plain);
  return 0;
}

}  // namespace mv
