// Loading one pack entry: its stored bytes, inflated when compressed, checked against the entry's
// Adler-32 and, when damaged, repaired in memory from the recovery record behind them.
#include <zlib.h>

#include <new>
#include <string>

#include "common/byte_reader.h"
#include "common/checksum.h"
#include "core/logs.h"
#include "files/file_lookup.h"
#include "files/pack_errors.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "files/recovery_record.h"
#include "core/errors.h"
#include "core/engine.h"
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

// A zlib stream cannot inflate to more than about 1032 times its size; a larger plain size is
// damage, refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

bool allocate(std::vector<uint8_t>& buffer, size_t size) {
  try {
    buffer.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// 0 intact, 1 repaired, -1 damaged beyond repair. `record_start` is the file position right
// behind the stored bytes, `pack_end` the file position where the pack ends.
int verify_and_repair(Engine& engine, std::FILE* f, uint64_t record_start, uint64_t pack_end,
                      std::span<uint8_t> stored, uint32_t checksum, const std::string& name) {
  if (adler32(1, stored.data(), stored.size()) == checksum) {
    return 0;
  }
  std::vector<uint8_t> head;
  if (record_start + kRecoveryHeaderSize > pack_end ||
      !read_at(f, record_start, kRecoveryHeaderSize, head)) {
    return -1;  // no room for a record
  }
  ByteReader r(head);
  uint32_t parity_size = r.u32();
  uint32_t blocks = r.u32();
  if (parity_size != kRecoveryBlockSize) {
    return -1;  // 0: no record; anything else is damage
  }
  write_info_line(engine, "", kDamageFound, name.c_str());
  if (blocks != recovery_block_count(stored.size()) ||
      record_start + kRecoveryHeaderSize + recovery_body_size(blocks) > pack_end) {
    return -1;
  }
  std::vector<uint8_t> body;
  if (!read_at(f, record_start + kRecoveryHeaderSize, recovery_body_size(blocks), body)) {
    return -1;
  }
  std::span<const uint8_t> all(body);
  repair_blocks(stored, all.first(size_t{blocks} * 2), all.subspan(size_t{blocks} * 2));
  if (adler32(1, stored.data(), stored.size()) != checksum) {
    return -1;
  }
  write_info_line(engine, "", kRepairSucceeded, name.c_str());
  return 1;
}

}  // namespace

int load_pack_entry(Engine& engine, FileRecord& record, std::string_view requested) {
  const std::vector<PackSlot>& packs = engine.files->packs;
  if (record.pack < 0 || static_cast<size_t>(record.pack) >= packs.size() ||
      record.entry_position < 0) {
    return -3;
  }
  const PackSlot& pack = packs[static_cast<size_t>(record.pack)];
  const std::string name(requested);
  FilePtr f = open_for_reading(pack.native);
  if (!f) {
    report(engine, 901040, 1, {pack.path});
    return -3;
  }
  int64_t length = file_length(f.get());
  const uint64_t pack_end = length > 0 ? static_cast<uint64_t>(length) : 0;
  const uint64_t pack_size = pack_end > pack.base_offset ? pack_end - pack.base_offset : 0;

  std::vector<uint8_t> bytes;
  PackEntryFields fields;
  if (uint64_t{static_cast<uint32_t>(record.entry_position)} + kEntryFieldsSize > pack_size ||
      !read_at(f.get(), pack.base_offset + static_cast<uint32_t>(record.entry_position),
               kEntryFieldsSize, bytes)) {
    report_damaged_entry(engine, pack.path, name, "its entry lies beyond the end of the pack");
    return -2;
  }
  ByteReader reader(bytes);
  read_pack_entry_fields(reader, fields);
  if (fields.compression != kCompressionStored && fields.compression != kCompressionZlib) {
    report(engine, 901040, 1, {pack.path});
    return -3;
  }
  const uint32_t stored_size = stored_byte_count(fields);
  if (!entry_data_in_pack(fields, pack_size) || fields.plain_size > INT32_MAX ||
      (fields.compression == kCompressionZlib &&
       fields.plain_size > uint64_t{stored_size} * kMaxInflateRatio + kRecoveryBlockSize)) {
    report_damaged_entry(engine, pack.path, name, "its sizes do not fit the pack");
    return -2;
  }
  const uint64_t data_start = pack.base_offset + fields.data_offset;
  const uint64_t record_start = data_start + stored_size;

  std::vector<uint8_t> plain;
  std::vector<uint8_t> stored;
  if (!allocate(plain, fields.plain_size) ||
      (fields.compression == kCompressionZlib && !allocate(stored, stored_size))) {
    report(engine, 104030, 1, {name});
    return -3;
  }
  std::vector<uint8_t>& target = fields.compression == kCompressionZlib ? stored : plain;
  if (!read_at(f.get(), data_start, stored_size, target)) {
    report(engine, 104010, 1, {name});
    return -3;
  }

  if (fields.compression == kCompressionStored) {
    if (verify_and_repair(engine, f.get(), record_start, pack_end, plain, fields.checksum, name) < 0) {
      report(engine, 104100, 1, {pack.path, name});
      return -2;
    }
  } else {
    for (bool repaired = false;; repaired = true) {
      uLongf plain_size = fields.plain_size;
      int z = uncompress(plain.data(), &plain_size, stored.data(), stored_size);
      if (z == Z_OK && plain_size == fields.plain_size) {
        break;
      }
      if (z == Z_BUF_ERROR) {
        report(engine, 900040, 1, {name});
        return -2;
      }
      if (z != Z_OK && z != Z_DATA_ERROR) {
        report(engine, 106010, 1, {name});
        return -2;
      }
      // A corrupt stream, or one shorter than the entry says.
      if (repaired || verify_and_repair(engine, f.get(), record_start, pack_end, stored,
                                        fields.checksum, name) < 0) {
        report(engine, 104100, 1, {pack.path, name});
        return -2;
      }
    }
  }
  record.size = static_cast<int32_t>(fields.plain_size);
  record.data = std::move(plain);
  return 0;
}

}  // namespace mv
