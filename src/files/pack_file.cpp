/*
 * Opens files unbuffered and reads them by offset through the platform layer, with read_at as the
 * strict form of read_up_to.
 */
#include "files/pack_file.h"

#include "platform/file_read.h"

namespace mv {

FilePtr open_for_reading(const std::filesystem::path& path) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (f) {
    // Has to happen before the first read on the stream.
    std::setvbuf(f.get(), nullptr, _IONBF, 0);
  }
  return f;
}

bool read_exact(std::FILE* f, void* out, size_t size) {
  return size == 0 || std::fread(out, 1, size, f) == size;
}

bool read_up_to(std::FILE* f, uint64_t offset, size_t size, std::vector<uint8_t>& out) {
  out.resize(size);
  const int64_t got = platform::read_file_at(f, offset, out.data(), size);
  if (got < 0) {
    out.clear();
    return false;
  }
  // Trimmed to what arrived, so the size of `out` tells a short read from a full one.
  out.resize(static_cast<size_t>(got));
  return true;
}

// After a short read `out` keeps the partial bytes; after an error it is empty.
bool read_at(std::FILE* f, uint64_t offset, size_t size, std::vector<uint8_t>& out) {
  return read_up_to(f, offset, size, out) && out.size() == size;
}

int64_t file_length(std::FILE* f) { return platform::open_file_size(f); }

}  // namespace mv
