#include "save/save_file_io.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <new>

#include "platform/file_lock.h"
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
  // Files are replaced whole, so the read is sound without it; the lock waits for a writer that
  // is merging into the file, so that the load sees its slots.
  std::string unused;
  const platform::FolderLock lock = platform::lock_folder(path.parent_path().string(), false, unused);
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
  // Held from reading the old file to the rename, so that two writers take turns and each merges
  // into the other's file.
  const platform::FolderLock lock =
      platform::lock_folder(new_path.parent_path().string(), true, result.error);
  if (!lock.held()) {
    return result;
  }
  std::error_code ec;
  // A link is followed only to a file that exists, which must then read as a save file: a link
  // shipped in a downloaded game to a file that does not exist yet would have it written anywhere.
  if (std::filesystem::is_symlink(new_path, ec) && !std::filesystem::exists(new_path, ec)) {
    result.error = "the save file " + new_path.string() +
                   " is a link to nothing; remove the link or make its file";
    return result;
  }
  platform::remove_stale_temporaries(new_path.string());
  // Another process may have written the file since the caller looked for it.
  const std::filesystem::path base = std::filesystem::exists(new_path, ec) ? new_path : old_path;
  std::vector<uint8_t> old_file;
  bool old_exists = false;
  if (!base.empty() && std::filesystem::exists(base, ec)) {
    try {
      if (!read_whole_file(base, old_file, result.error)) {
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
