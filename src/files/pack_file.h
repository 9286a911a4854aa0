// Unbuffered reads of pack files and loose files: every access opens, reads and closes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace mv {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading without a stdio buffer (every read goes straight to the file).
FilePtr open_for_reading(const std::filesystem::path& path);

// Reads exactly `size` bytes at `offset` into `out`; false on a seek error or a short read.
bool read_at(std::FILE* f, uint64_t offset, size_t size, std::vector<uint8_t>& out);
bool read_exact(std::FILE* f, void* out, size_t size);

// The length of an open file, or -1.
int64_t file_length(std::FILE* f);

// The same, leaving the file at its end: two calls to the system fewer, for a reader that seeks
// before every read.
int64_t seek_to_end(std::FILE* f);

}  // namespace mv
