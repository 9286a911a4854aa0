// Writes pack archives: hashed and scrambled names, zlib streams, Adler-32 checksums and, when
// asked, recovery records. Entries stream through in chunks, compressed on worker threads, so
// memory stays bounded whatever the size of the tree; the bytes written never depend on the
// number of threads. Used by the pack tool, the script compiler and tests that need real packs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct PackSource {
  std::string name;  // canonical: relative, '\\' separators, ASCII lower case (Shift-JIS)
  std::vector<uint8_t> data;
};

// An entry read while the pack is written.
struct PackInput {
  std::string name;  // canonical
  uint64_t size = 0;
  // Reads out.size() bytes at `offset` of the entry. Called front to back, and once more from the
  // start for a large entry that turns out not to shrink. False with `error` set on a failure.
  std::function<bool(uint64_t offset, std::span<uint8_t> out, std::string& error)> read;
};

// Where the pack goes. Each call returns false with `error` set on a failure.
struct PackOutput {
  std::function<bool(std::span<const uint8_t> bytes, std::string& error)> append;
  // Writes over bytes already written, leaving the end where it is.
  std::function<bool(uint64_t position, std::span<const uint8_t> bytes, std::string& error)>
      write_at;
  // Moves the end back to `size`; later appends continue there.
  std::function<bool(uint64_t size, std::string& error)> cut;
};

struct PackWriteOptions {
  bool store = false;     // never compress
  int level = 6;          // zlib level 1 to 9; 0 stores
  bool recovery = false;  // write recovery records
  int32_t version = 234;
  int threads = 0;  // compressing threads; 0 compresses on the caller's thread
};

// Writes the pack, entries in name order. A file is stored as is when compressing does not make
// it smaller; a compressed format (by its name, or when its first block does not shrink) is
// stored without trying. False with `error` set when the input cannot be packed (a bad or repeated name, too
// many files, a pack beyond 4 GiB), cannot be read, or the output fails.
bool write_pack_stream(std::vector<PackInput> inputs, const PackWriteOptions& options,
                       const PackOutput& output, std::string& error);

// The largest pack a pack of these entries can be: each entry stored as is (the writer never
// stores more), with its recovery record when asked.
uint64_t pack_size_bound(std::span<const PackInput> inputs, const PackWriteOptions& options);

// Checks the inputs as write_pack_stream does (names, repeats, counts) and cuts them, in name
// order, into as few consecutive groups as keep each group's pack_size_bound within `limit`.
// False with `error` set when the inputs are refused or one entry alone does not fit.
bool split_pack_inputs(std::vector<PackInput> inputs, uint64_t limit,
                       const PackWriteOptions& options, std::vector<std::vector<PackInput>>& packs,
                       std::string& error);

// The largest pack the format's 32-bit offsets allow.
inline constexpr uint64_t kMaxPackBytes = UINT32_MAX;

// The same for files already in memory, into `out`.
bool write_pack(std::vector<PackSource> files, const PackWriteOptions& options,
                std::vector<uint8_t>& out, std::string& error);

// Brings a relative path into canonical form: '/' becomes '\\', ASCII letters lower case.
std::string canonical_pack_name(std::string_view relative_path);

}  // namespace mv
