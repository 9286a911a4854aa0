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

// Reads exactly `size` bytes at `offset` into `out`, leaving the file's position alone; false on
// an error or a short read.
bool read_at(std::FILE* f, uint64_t offset, size_t size, std::vector<uint8_t>& out);
bool read_exact(std::FILE* f, void* out, size_t size);
// Reads at most `size` bytes at `offset`; `out` holds what the file had there. False on an
// error.
bool read_up_to(std::FILE* f, uint64_t offset, size_t size, std::vector<uint8_t>& out);

// The length of an open file, or -1. Its position is left alone.
int64_t file_length(std::FILE* f);

}  // namespace mv
