// Writes pack archives: hashed and scrambled names, zlib streams, Adler-32 checksums and, when
// asked, recovery records. Used by the pack tool and by tests that need real packs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

struct PackSource {
  std::string name;  // canonical: relative, '\\' separators, ASCII lower case (Shift-JIS)
  std::vector<uint8_t> data;
};

struct PackWriteOptions {
  bool store = false;     // never compress
  int level = 6;          // zlib level 1 to 9; 0 stores
  bool recovery = false;  // write recovery records
  int32_t version = 234;
};

// Builds the pack in `out`, entries in name order. A file is stored as is when compressing does
// not make it smaller. False with `error` set when the input cannot be packed (a bad or repeated
// name, too many files, a pack beyond 4 GiB).
bool write_pack(std::vector<PackSource> files, const PackWriteOptions& options,
                std::vector<uint8_t>& out, std::string& error);

// Brings a relative path into canonical form: '/' becomes '\\', ASCII letters lower case.
std::string canonical_pack_name(std::string_view relative_path);

}  // namespace mv
