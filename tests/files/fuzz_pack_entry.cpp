// Loads every entry of a pack made of arbitrary bytes: reading, inflating, verifying, repairing.
// Byte 16 of the header, which the engine never reads, tells the harness what to mend first so
// that mutated entries get past the checks that guard them: bit 0 makes each entry's Adler-32
// match its stored bytes; bit 1 also writes each entry's recovery record afresh and then damages
// one byte of one block (bytes 17 and 18 choose which), so that the repair runs and succeeds.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "files/load_file.h"
#include "files/pack_compress.h"
#include "files/pack_file.h"
#include "files/pack_format.h"
#include "files/recovery_record.h"
#include "fuzz_pack.h"
#include "core/engine.h"
#include "files/files_state.h"

namespace {

constexpr size_t kModeAt = 16;
constexpr size_t kDamagedBlockAt = 17;
constexpr size_t kDamagedByteAt = 18;
constexpr uint8_t kFixChecksums = 1;
constexpr uint8_t kRewriteRecords = 2;
// From the name-length byte to the checksum: the name, the type byte and 13 bytes of fields.
constexpr size_t kChecksumAfterName = 15;

void mend_entry(std::vector<uint8_t>& pack, const mv::PackEntryInfo& entry, uint8_t mode) {
  const mv::PackEntryFields& f = entry.fields;
  const uint64_t stored_end = uint64_t{f.data_offset} + mv::stored_byte_count(f);
  const uint64_t checksum_at = uint64_t{entry.name_position} + entry.name.size() + kChecksumAfterName;
  if (stored_end > pack.size() || checksum_at + 4 > pack.size()) {
    return;
  }
  std::span<uint8_t> stored(pack.data() + f.data_offset, mv::stored_byte_count(f));
  mv::store_le32(pack.data() + checksum_at, mv::zlib_adler32(1, stored));
  if ((mode & kRewriteRecords) == 0 || stored.empty()) {
    return;
  }
  std::vector<uint8_t> record;
  mv::append_recovery_record(stored, true, record);
  if (stored_end + record.size() > pack.size()) {
    return;
  }
  std::copy(record.begin(), record.end(), pack.begin() + static_cast<ptrdiff_t>(stored_end));
  const uint32_t blocks = mv::recovery_block_count(stored.size());
  const size_t block = pack[kDamagedBlockAt] % blocks;
  const size_t block_size = std::min<size_t>(mv::kRecoveryBlockSize,
                                             stored.size() - block * mv::kRecoveryBlockSize);
  stored[block * mv::kRecoveryBlockSize + pack[kDamagedByteAt] % block_size] ^= 0x5A;
}

void mend_pack(std::vector<uint8_t>& pack) {
  mv::PackHeader header;
  if (pack.size() < mv::kPackHeaderSize || !mv::has_pack_magic(pack) ||
      !mv::parse_pack_header(pack, header) ||
      mv::check_pack_table_bounds(header, pack.size()) != nullptr) {
    return;
  }
  const uint8_t mode = pack[kModeAt];
  if ((mode & (kFixChecksums | kRewriteRecords)) == 0) {
    return;
  }
  // The entries are read from a copy, since mending may change bytes the table also holds.
  const std::vector<uint8_t> table(pack.begin() + mv::kPackHeaderSize,
                                   pack.begin() + mv::kPackHeaderSize + header.table_size);
  mv::ByteReader reader(table);
  std::string scratch;
  for (uint32_t i = 0; i < header.entry_count; i++) {
    mv::PackEntryInfo entry;
    if (!mv::read_pack_entry(reader, mv::kPackHeaderSize, scratch, entry)) {
      return;
    }
    mend_entry(pack, entry, mode);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> pack(data, data + size);
  mend_pack(pack);
  mv::test::TestEngine t;
  if (mv::test::index_fuzz_pack(t, pack.data(), pack.size()) != 0 ||
      t.engine.files->packs.empty()) {
    return 0;
  }
  const mv::PackIndex& index = t.engine.files->index;
  const mv::PackSlot& pack_slot = t.engine.files->packs.front();
  mv::FilePtr f = mv::open_for_reading(pack_slot.native);
  for (size_t i = 0; i < index.hashes.size() && f; i++) {
    std::string name;
    uint8_t type = 0;
    if (!mv::read_entry_name(f.get(), pack_slot.base_offset + index.positions[i], name, type)) {
      __builtin_trap();  // the build checked every name lies in the table
    }
    mv::FileRecord record;
    int result = mv::load_file(t.engine, record, name, false, true);
    if (result == 0 && record.data.size() != static_cast<size_t>(record.size)) {
      __builtin_trap();
    }
    if (result != 0 && !record.data.empty()) {
      __builtin_trap();  // a failed load leaves no buffer
    }
  }
  return 0;
}
