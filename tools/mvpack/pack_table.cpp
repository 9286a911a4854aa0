/*
 * Reads a pack from the front in two steps, first the fixed-size header and then the entry table
 * whose size the header gives, and turns the table into entries that own their names. The file
 * stays open in the PackTable for later reads of the data. Whether a name is usable is not decided
 * while reading; entry_name_fault() judges one entry at a time, so a bad name does not stop the
 * rest.
 */
#include "pack_table.h"

#include <cerrno>
#include <cstring>

#include "common/byte_reader.h"
#include "common/checksum.h"
#include "common/sjis.h"
#include "files/file_types.h"

namespace mvpack {

bool read_pack_table(const std::string& path, PackTable& table, std::string& error) {
  table.file = mv::open_for_reading(path);
  if (!table.file) {
    error = path + ": cannot open for reading (" + std::strerror(errno) + ")";
    return false;
  }
  const int64_t length = mv::file_length(table.file.get());
  // A failed or zero length becomes 0, which then ends at the magic check.
  table.file_size = length > 0 ? static_cast<uint64_t>(length) : 0;
  std::vector<uint8_t> head;
  if (!mv::read_at(table.file.get(), 0, std::min<uint64_t>(table.file_size, mv::kPackHeaderSize),
                   head) ||
      !mv::has_pack_magic(head)) {
    error = path + ": not a pack (no MPF magic)";
    return false;
  }
  mv::PackHeader header;
  if (!mv::parse_pack_header(head, header)) {
    error = path + ": the header is cut short";
    return false;
  }
  table.version = header.version;
  // Must come before table_size and entry_count are used below, since both set how much memory is
  // asked for.
  if (const char* why = mv::check_pack_table_bounds(header, table.file_size)) {
    error = path + ": " + why;
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!mv::read_at(table.file.get(), mv::kPackHeaderSize, header.table_size, bytes)) {
    error = path + ": the entry table cannot be read";
    return false;
  }
  mv::ByteReader reader(bytes);
  std::string scratch;
  table.entries.reserve(header.entry_count);
  for (uint32_t i = 0; i < header.entry_count; i++) {
    TableEntry e;
    if (!mv::read_pack_entry(reader, mv::kPackHeaderSize, scratch, e.info)) {
      error = path + ": entry " + std::to_string(i) + " runs past the entry table";
      return false;
    }
    // The scratch string is used again for the next entry, so each entry keeps its own copy.
    e.name = scratch;
    e.info.name = {};
    table.entries.push_back(std::move(e));
  }
  return true;
}

const char* entry_name_fault(const TableEntry& entry) {
  if (entry.name.empty()) {
    return "an empty name";
  }
  if (entry.name.find('\0') != std::string::npos) {
    return "a NUL byte in the name";
  }
  // The stored hash is compared with that of the lowered name, not of the name as spelled.
  if (entry.info.hash != mv::crc32(mv::sjis_lowered(entry.name))) {
    return "the name's hash does not match (a damaged name)";
  }
  if (entry.info.type > mv::kFileTypePsd) {
    return "an unknown file type code";
  }
  return nullptr;
}

}  // namespace mvpack
