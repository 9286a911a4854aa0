// Packs written by the pack tool's own library code, placed in a test engine's data folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/byte_reader.h"
#include "files/pack_format.h"
#include "files/pack_writer.h"
#include "core/errors.h"
#include "support/test_engine.h"

namespace mv::test {

using FileList = std::vector<std::pair<std::string, std::string>>;  // name, bytes

inline std::vector<uint8_t> make_pack(const FileList& files, PackWriteOptions options = {}) {
  std::vector<PackSource> sources;
  for (const auto& [name, bytes] : files) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    sources.push_back({name, std::vector<uint8_t>(data, data + bytes.size())});
  }
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(write_pack(std::move(sources), options, out, error)) << error;
  return out;
}

inline std::string as_text(const std::vector<uint8_t>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline void put_pack(TestEngine& t, const std::string& relative, const std::vector<uint8_t>& pack) {
  t.write_file(relative, as_text(pack));
}

// The table entry of `name` in a pack's bytes.
inline PackEntryInfo find_entry(const std::vector<uint8_t>& pack, std::string_view name) {
  PackHeader header;
  EXPECT_TRUE(parse_pack_header(pack, header));
  ByteReader table(pack.data() + kPackHeaderSize, header.table_size);
  std::string scratch;
  PackEntryInfo entry;
  for (uint32_t i = 0; i < header.entry_count; i++) {
    if (read_pack_entry(table, kPackHeaderSize, scratch, entry) && entry.name == name) {
      entry.name = {};
      return entry;
    }
  }
  ADD_FAILURE() << "no entry " << name;
  return {};
}

// Text of `size` bytes that zlib cannot shrink much, so damage lands in known blocks.
inline std::string noise(size_t size, uint32_t seed = 1) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; i++) {
    seed = seed * 1103515245u + 12345u;
    s[i] = static_cast<char>(seed >> 24);
  }
  return s;
}

}  // namespace mv::test

namespace mv::test {

// The message a report of `code` with `args` leaves behind.
inline std::string report_text(const TestEngine& t, int32_t code,
                               std::initializer_list<FormatArg> args = {}) {
  return format_text(lookup_error_text(t.engine.errors, code), args);
}

}  // namespace mv::test
