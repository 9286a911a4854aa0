// A file written whole or not at all: the bytes go to a temporary file beside the target, which
// is flushed, checked after close, synced and renamed over the target only when complete. Until
// then the old file stays untouched; on any failure the temporary file is removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace mvpack {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // abandons an uncommitted file
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file for `target`. False with `error` set.
  bool open(const std::filesystem::path& target, std::string& error);
  bool append(std::span<const uint8_t> bytes, std::string& error);
  bool write_at(uint64_t position, std::span<const uint8_t> bytes, std::string& error);
  bool cut(uint64_t size, std::string& error);
  // Flushes, syncs, closes and renames into place; `mode` gives the file's permissions.
  bool commit(unsigned mode, std::string& error);
  void abandon();

 private:
  bool flush(std::string& error);
  bool fail(const std::string& what, std::string& error);

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
  uint64_t written_ = 0;  // bytes handed to the file, the buffer's start
};

// True for the name of a temporary file that OutputFile makes for `target`, so a tree walk
// never packs one left behind by a killed run.
bool is_temporary_for(const std::filesystem::path& path, const std::filesystem::path& target);

}  // namespace mvpack
