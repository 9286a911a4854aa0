#include "files/pack_writer.h"

#include <zlib.h>

#include <algorithm>

#include "common/byte_reader.h"
#include "common/checksum.h"
#include "common/sjis.h"
#include "files/file_types.h"
#include "files/pack_format.h"
#include "files/pack_keys.h"
#include "files/recovery_record.h"

namespace mv {

namespace {

struct StoredEntry {
  uint8_t compression = kCompressionStored;
  std::vector<uint8_t> bytes;  // compressed stream; empty for stored entries (the data is used)
};

bool compress_entry(const PackSource& file, const PackWriteOptions& options, StoredEntry& entry) {
  if (options.store || options.level <= 0 || file.data.empty()) {
    return true;
  }
  uLongf size = compressBound(static_cast<uLong>(file.data.size()));
  entry.bytes.resize(size);
  if (compress2(entry.bytes.data(), &size, file.data.data(), static_cast<uLong>(file.data.size()),
                std::min(options.level, 9)) != Z_OK) {
    return false;
  }
  entry.bytes.resize(size);
  if (entry.bytes.size() >= file.data.size()) {
    entry.bytes.clear();  // not worth it: keep the plain bytes
  } else {
    entry.compression = kCompressionZlib;
  }
  return true;
}

const char* check_name(std::string_view name) {
  if (name.empty()) {
    return "an empty name";
  }
  if (name.size() > kMaxNameBytes) {
    return "a name longer than 255 bytes";
  }
  if (name != sjis_lowered(name)) {
    return "a name with upper-case letters";
  }
  return nullptr;
}

}  // namespace

std::string canonical_pack_name(std::string_view relative_path) {
  std::string name(relative_path);
  sjis_replace_byte(name, '/', '\\');
  sjis_lower_ascii(name);
  return name;
}

bool write_pack(std::vector<PackSource> files, const PackWriteOptions& options,
                std::vector<uint8_t>& out, std::string& error) {
  std::sort(files.begin(), files.end(),
            [](const PackSource& a, const PackSource& b) { return a.name < b.name; });
  if (files.size() > kMaxPackEntries) {
    error = "more than 100000 files";
    return false;
  }
  size_t table_size = 0;
  for (size_t i = 0; i < files.size(); i++) {
    if (const char* why = check_name(files[i].name)) {
      error = std::string(why) + ": " + files[i].name;
      return false;
    }
    if (i > 0 && files[i].name == files[i - 1].name) {
      error = "the same name twice: " + files[i].name;
      return false;
    }
    table_size += kEntryFixedSize + files[i].name.size();
  }

  out.assign(kPackHeaderSize + table_size, 0);
  std::copy(kPackMagic, kPackMagic + 4, out.begin());
  store_le32(&out[4], static_cast<uint32_t>(options.version));
  store_le32(&out[8], static_cast<uint32_t>(files.size()));
  store_le32(&out[12], static_cast<uint32_t>(table_size));

  size_t table_pos = kPackHeaderSize;
  for (const PackSource& file : files) {
    StoredEntry entry;
    if (!compress_entry(file, options, entry)) {
      error = "zlib could not compress " + file.name;
      return false;
    }
    const std::vector<uint8_t>& stored =
        entry.compression == kCompressionZlib ? entry.bytes : file.data;
    size_t data_offset = out.size();
    if (file.data.size() > UINT32_MAX || data_offset + stored.size() > UINT32_MAX) {
      error = "the pack would pass 4 GiB at " + file.name;
      return false;
    }
    out.insert(out.end(), stored.begin(), stored.end());
    append_recovery_record(stored, options.recovery, out);

    uint8_t* p = &out[table_pos];
    store_le32(p, crc32(file.name));
    p[4] = encode_name_length(static_cast<uint8_t>(file.name.size()));
    encode_pack_name(file.name, p + 5);
    p += 5 + file.name.size();
    p[0] = file_type_from_name(file.name);
    p[1] = entry.compression;
    store_le32(p + 2, static_cast<uint32_t>(file.data.size()));
    store_le32(p + 6, static_cast<uint32_t>(stored.size()));
    store_le32(p + 10, static_cast<uint32_t>(data_offset));
    store_le32(p + 14, adler32(1, stored.data(), stored.size()));
    table_pos += kEntryFixedSize + file.name.size();
  }
  if (out.size() > UINT32_MAX) {
    error = "the pack would pass 4 GiB";
    return false;
  }
  return true;
}

}  // namespace mv
