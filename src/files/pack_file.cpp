#include "files/pack_file.h"

#include <limits>

namespace mv {

FilePtr open_for_reading(const std::filesystem::path& path) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (f) {
    std::setvbuf(f.get(), nullptr, _IONBF, 0);
  }
  return f;
}

bool read_exact(std::FILE* f, void* out, size_t size) {
  return size == 0 || std::fread(out, 1, size, f) == size;
}

bool read_at(std::FILE* f, uint64_t offset, size_t size, std::vector<uint8_t>& out) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<long>::max()) ||
      std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) {
    return false;
  }
  out.resize(size);
  return read_exact(f, out.data(), size);
}

int64_t seek_to_end(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) {
    return -1;
  }
  return std::ftell(f);
}

int64_t file_length(std::FILE* f) {
  long here = std::ftell(f);
  if (here < 0) {
    return -1;
  }
  int64_t end = seek_to_end(f);
  std::fseek(f, here, SEEK_SET);
  return end;
}

}  // namespace mv
