#include "save/save_file_io.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <new>

#include "save/save_file_build.h"

namespace mv {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

constexpr size_t kReadBuffer = 16 * 1024;

bool read_file_at(void* context, uint64_t offset, void* out, size_t size) {
  std::FILE* f = static_cast<std::FILE*>(context);
  if (offset > static_cast<uint64_t>(LONG_MAX) ||
      std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) {
    return false;
  }
  return size == 0 || std::fread(out, 1, size, f) == size;
}

// False when the file cannot be opened; `bytes` then stays empty.
bool read_whole_file(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                     std::string& error) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = "cannot open " + path.string();
    return false;
  }
  std::fseek(f.get(), 0, SEEK_END);
  long size = std::ftell(f.get());
  std::fseek(f.get(), 0, SEEK_SET);
  if (size < 0) {
    error = "cannot read " + path.string();
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
    error = "cannot read " + path.string();
    return false;
  }
  return true;
}

}  // namespace

SaveFault load_slot_record(const std::filesystem::path& path, int slot, SlotRecord& record) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    return save_fault(kErrSaveFileMissing);
  }
  std::setvbuf(f.get(), nullptr, _IOFBF, kReadBuffer);
  if (std::fseek(f.get(), 0, SEEK_END) != 0) {
    return save_fault(kErrSaveFileMissing);
  }
  long size = std::ftell(f.get());
  if (size < 0) {
    return save_fault(kErrSaveFileMissing);
  }
  SaveFileSource source{read_file_at, f.get(), static_cast<uint64_t>(size)};
  return read_slot_record(source, slot, record);
}

SaveWrite write_save_file(const std::filesystem::path& old_path,
                          const std::filesystem::path& new_path, const PendingSlots& pending,
                          platform::WriteStepHook hook) {
  SaveWrite result;
  std::vector<uint8_t> old_file;
  bool old_exists = false;
  std::error_code ec;
  if (!old_path.empty() && std::filesystem::exists(old_path, ec)) {
    try {
      if (!read_whole_file(old_path, old_file, result.error)) {
        return result;
      }
    } catch (const std::bad_alloc&) {
      result.fault = save_fault(kErrSaveOutOfMemory);
      return result;
    }
    old_exists = true;
  }
  std::vector<uint8_t> bytes;
  result.fault = build_save_file(old_exists ? &old_file : nullptr, pending, bytes);
  if (result.fault) {
    return result;
  }
  std::vector<uint8_t>().swap(old_file);
  result.written = platform::replace_file(new_path.string(), bytes, result.error, hook);
  return result;
}

}  // namespace mv
