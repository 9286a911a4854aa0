/*
 * Writes a byte buffer to a file, replacing what was there.
 */
#include "write_file.h"

#include <cstdio>

namespace mv::fullgame {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + path;
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; its flush can fail
  // too.
  if (std::fclose(file) != 0 || !written) {
    error = "cannot write " + path + " (disk full?)";
    return false;
  }
  return true;
}

}  // namespace mv::fullgame
