// The pack archive format (.mpf): a 32-byte header, an entry table of scrambled names, then the
// entries' stored bytes, each followed by its recovery record. All integers little-endian.
// Shared by the engine's reader and the pack tool's writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "common/byte_reader.h"
#include "files/pack_keys.h"

namespace mv {

inline constexpr uint8_t kPackMagic[4] = {'M', 'P', 'F', 0};
inline constexpr int32_t kPackMinVersion = 234;  // older packs use another layout
inline constexpr int32_t kPackVersion = 234;     // what the tool writes by default
inline constexpr size_t kPackHeaderSize = 32;
inline constexpr size_t kEntryFixedSize = 23;   // an entry is this plus its name
inline constexpr size_t kEntryFieldsSize = 17;  // compression byte to checksum
inline constexpr uint32_t kRecoveryBlockSize = 1024;
inline constexpr size_t kMaxPacks = 100;
inline constexpr uint32_t kMaxPackEntries = 100000;
inline constexpr size_t kMaxPathBytes = 260;
inline constexpr size_t kMaxNameBytes = 255;

enum PackCompression : uint8_t { kCompressionStored = 0, kCompressionZlib = 1 };

struct PackHeader {
  int32_t version = 0;
  uint32_t entry_count = 0;
  uint32_t table_size = 0;
};

// The fields behind an entry's name, as the loader reads them at the entry position.
struct PackEntryFields {
  uint8_t compression = 0;
  uint32_t plain_size = 0;
  uint32_t stored_size = 0;
  uint32_t data_offset = 0;
  uint32_t checksum = 0;  // Adler-32 of the stored bytes
};

// One entry of an entry table with its name decoded.
struct PackEntryInfo {
  uint32_t hash = 0;
  uint32_t name_position = 0;  // of the name-length byte, from the pack start
  std::string_view name;       // plain; points into the caller's scratch text
  uint8_t type = 0;
  PackEntryFields fields;
};

bool has_pack_magic(std::span<const uint8_t> bytes);

// Reads the header fields after the magic; false when fewer than 16 bytes are given.
bool parse_pack_header(std::span<const uint8_t> bytes, PackHeader& header);

// Reads the entry at the table reader's position. `table_start` is the table's offset in the pack.
// The plain name is decoded into `scratch`. False, with the reader failed, when the entry runs
// past the table.
bool read_pack_entry(ByteReader& table, uint32_t table_start, std::string& scratch,
                     PackEntryInfo& entry);

void read_pack_entry_fields(ByteReader& reader, PackEntryFields& fields);

// The number of stored bytes an entry occupies in its pack (the zlib stream or the plain data).
inline uint32_t stored_byte_count(const PackEntryFields& f) {
  return f.compression == kCompressionZlib ? f.stored_size : f.plain_size;
}

// False when the entry's stored bytes do not lie inside a pack of `pack_size` bytes.
inline bool entry_data_in_pack(const PackEntryFields& fields, uint64_t pack_size) {
  if (fields.compression != kCompressionStored && fields.compression != kCompressionZlib) {
    return true;  // refused when loaded, with its own error
  }
  return uint64_t{fields.data_offset} + stored_byte_count(fields) <= pack_size;
}

// Why a header and table of a pack of `pack_size` bytes cannot be used, or nullptr when they can.
const char* check_pack_table_bounds(const PackHeader& header, uint64_t pack_size);

void decode_pack_name(std::span<const uint8_t> stored, std::string& plain);

// Reads the plain name and the type byte of the entry whose name-length byte lies at `offset` of
// `f`. False when the file ends first.
bool read_entry_name(std::FILE* f, uint64_t offset, std::string& name, uint8_t& type);
// Writes stored.size() bytes; inline, as the index build runs it for every entry.
inline void decode_pack_name(std::span<const uint8_t> stored, char* plain) {
  // ~(b ^ K) is b ^ ~K: one XOR a byte, done eight bytes at a time (the bytes may not be aligned,
  // and a char output may alias the input, which keeps the compiler from widening a byte loop).
  constexpr uint8_t kMask = static_cast<uint8_t>(~kNameKey);
  static_assert(decode_name_byte(0x12) == (0x12 ^ kMask));
  constexpr uint64_t kWideMask = 0x0101010101010101ull * kMask;
  const size_t n = stored.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, stored.data() + i, 8);
    w ^= kWideMask;
    std::memcpy(plain + i, &w, 8);
  }
  for (; i < n; i++) {
    plain[i] = static_cast<char>(stored[i] ^ kMask);
  }
}
void encode_pack_name(std::string_view plain, uint8_t* stored);

}  // namespace mv
