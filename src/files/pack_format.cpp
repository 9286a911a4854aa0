/*
 * Decodes the pack's header, entry table and names. A table entry is a 4-byte hash, a name length,
 * the name, a type byte and 17 bytes of fields, which makes 23 bytes besides the name.
 * parse_pack_header fills the header that check_pack_table_bounds then judges, and read_pack_entry
 * walks the table one entry a call, moving the reader on. read_entry_name instead fetches a single
 * name from the file.
 */
#include "files/pack_format.h"

#include <cstring>
#include <vector>

#include "files/pack_file.h"
#include "files/pack_keys.h"

namespace mv {

bool has_pack_magic(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), kPackMagic, 4) == 0;
}

bool parse_pack_header(std::span<const uint8_t> bytes, PackHeader& header) {
  ByteReader r(bytes);
  // The magic is skipped without being tested; has_pack_magic does that.
  r.skip(4);
  header.version = r.i32();
  header.entry_count = r.u32();
  header.table_size = r.u32();
  return r.ok();
}

void read_pack_entry_fields(ByteReader& reader, PackEntryFields& fields) {
  fields.compression = reader.u8();
  fields.plain_size = reader.u32();
  fields.stored_size = reader.u32();
  fields.data_offset = reader.u32();
  fields.checksum = reader.u32();
}

bool read_pack_entry(ByteReader& table, uint32_t table_start, std::string& scratch,
                     PackEntryInfo& entry) {
  entry.hash = table.u32();
  // Taken after the hash and before the length byte is read: the first entry of a table at 32 gets
  // 32 + 4 = 36.
  entry.name_position = table_start + static_cast<uint32_t>(table.offset());
  uint8_t length = decode_name_length(table.u8());
  std::span<const uint8_t> stored = table.view(length);
  entry.type = table.u8();
  read_pack_entry_fields(table, entry.fields);
  // One test covers all the reads above, and it comes before the name is decoded or `scratch`
  // touched.
  if (!table.ok()) {
    return false;
  }
  decode_pack_name(stored, scratch);
  // A view of `scratch`, so it holds only until the caller's next entry is decoded into the same
  // string.
  entry.name = scratch;
  return true;
}

bool read_entry_name(std::FILE* f, uint64_t offset, std::string& name, uint8_t& type) {
  // The length byte, the longest name and the type byte in one read; the file may end sooner.
  std::vector<uint8_t> bytes;
  if (!read_up_to(f, offset, 1 + kMaxNameBytes + 1, bytes) || bytes.empty()) {
    return false;
  }
  const uint8_t size = decode_name_length(bytes[0]);
  // A 10-byte name needs 12 bytes: its length, the name and the type.
  if (bytes.size() < size_t{size} + 2) {
    return false;
  }
  decode_pack_name({bytes.data() + 1, size}, name);
  type = bytes[size_t{size} + 1];
  return true;
}

const char* check_pack_table_bounds(const PackHeader& header, uint64_t pack_size) {
  // Comes first because the subtraction below would wrap around for a smaller pack.
  if (pack_size < kPackHeaderSize) {
    return "the header is cut short";
  }
  if (header.table_size > pack_size - kPackHeaderSize) {
    return "the entry table runs past the end of the file";
  }
  // At most 100000 * (23 + 255) = 27800000 bytes, however large the file is.
  if (header.table_size > kMaxPackEntries * (kEntryFixedSize + kMaxNameBytes)) {
    return "the entry table is larger than 100000 entries can be";
  }
  // Even entries with empty names take 23 bytes, so a count of 10 needs a table of at least 230.
  if (uint64_t{header.entry_count} * kEntryFixedSize > header.table_size) {
    return "the entry count does not fit the entry table size";
  }
  return nullptr;
}

void decode_pack_name(std::span<const uint8_t> stored, std::string& plain) {
  plain.resize(stored.size());
  decode_pack_name(stored, plain.data());
}

// The caller provides room for plain.size() bytes; no length byte or terminator is written.
void encode_pack_name(std::string_view plain, uint8_t* stored) {
  for (size_t i = 0; i < plain.size(); i++) {
    stored[i] = encode_name_byte(static_cast<uint8_t>(plain[i]));
  }
}

}  // namespace mv
