// Writes packs damaged in the ways the pack tool must not trust, for the command-line tests.
// usage: pack_forge KIND OUT.mpf, KIND one of: same-name, nul-name, bad-hash, bad-type, huge-size
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/byte_reader.h"
#include "common/checksum.h"
#include "files/pack_format.h"
#include "files/pack_writer.h"

namespace {

// The position of entry `index`'s name-length byte in the pack.
size_t entry_at(const std::vector<uint8_t>& pack, int index) {
  mv::PackHeader header;
  mv::parse_pack_header(pack, header);
  mv::ByteReader table(pack.data() + mv::kPackHeaderSize, header.table_size);
  std::string scratch;
  mv::PackEntryInfo entry;
  for (int i = 0; i <= index; i++) {
    mv::read_pack_entry(table, mv::kPackHeaderSize, scratch, entry);
  }
  return entry.name_position;
}

void rename_entry(std::vector<uint8_t>& pack, int index, const std::string& name, bool fix_hash) {
  const size_t at = entry_at(pack, index);
  mv::encode_pack_name(name, &pack[at + 1]);
  if (fix_hash) {
    mv::store_le32(&pack[at - 4], mv::crc32(name));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pack_forge KIND OUT.mpf\n");
    return 2;
  }
  const std::string kind = argv[1];
  std::vector<mv::PackSource> files = {{"a1.txt", {'o', 'n', 'e'}}, {"b2.txt", {'t', 'w', 'o'}}};
  if (kind == "huge-size") {
    files.push_back({"c3.bin", std::vector<uint8_t>(size_t{3} << 20, 0x5A)});
  }
  std::vector<uint8_t> pack;
  std::string error;
  if (!mv::write_pack(files, {.store = true}, pack, error)) {
    std::fprintf(stderr, "pack_forge: %s\n", error.c_str());
    return 1;
  }
  if (kind == "same-name") {
    rename_entry(pack, 1, "a1.txt", true);
  } else if (kind == "nul-name") {
    rename_entry(pack, 1, std::string("b\0.txt", 6), true);
  } else if (kind == "bad-hash") {
    rename_entry(pack, 1, "b2.tx\x81", false);
  } else if (kind == "bad-type") {
    pack[entry_at(pack, 1) + 1 + 6] = 9;
  } else if (kind == "huge-size") {
    // A stored 3 MiB entry turned into a "stream" that claims 2 GiB of plain bytes.
    uint8_t* fields = &pack[entry_at(pack, 2) + 1 + 6 + 1];
    const uint32_t size = mv::load_le32(fields + 1);
    fields[0] = mv::kCompressionZlib;
    mv::store_le32(fields + 1, 0x7FFFFFFF);
    mv::store_le32(fields + 5, size);
  } else {
    std::fprintf(stderr, "pack_forge: unknown kind %s\n", kind.c_str());
    return 2;
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (f == nullptr || std::fwrite(pack.data(), 1, pack.size(), f) != pack.size() ||
      std::fclose(f) != 0) {
    std::fprintf(stderr, "pack_forge: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
