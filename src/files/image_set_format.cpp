/*
 * Decodes the tables of an image-set file into entries and applies the XOR pattern to an entry's
 * bytes. Parsing checks bounds but leaves the image bytes scrambled, so a reader has to unscramble
 * a copy of each entry itself.
 */
#include "files/image_set_format.h"

namespace mv {

void scramble_image_set_entry(std::span<uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); i++) {
    bytes[i] ^= kImageSetKey[i % kImageSetKey.size()];
  }
}

bool parse_image_set(std::span<const uint8_t> file, std::vector<ImageSetEntry>& entries,
                     std::string& error) {
  entries.clear();
  if (file.size() < kImageSetHeaderSize) {
    error = "shorter than its 16-byte header";
    return false;
  }
  const int32_t count = static_cast<int32_t>(file[8] | (file[9] << 8) | (file[10] << 16) |
                                             (static_cast<uint32_t>(file[11]) << 24));
  // Each entry takes 4 bytes of offset and 4 of size: a 40-byte file has 24 bytes after the header
  // and holds at most 3 entries.
  if (count < 0 || static_cast<uint64_t>(count) * 8 > file.size() - kImageSetHeaderSize) {
    error = "its entry count (" + std::to_string(count) + ") does not fit the file";
    return false;
  }
  auto word = [&](size_t at) {
    return static_cast<uint32_t>(file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) |
                                 (static_cast<uint32_t>(file[at + 3]) << 24));
  };
  const size_t n = static_cast<size_t>(count);
  entries.resize(n);
  for (size_t i = 0; i < n; i++) {
    ImageSetEntry& e = entries[i];
    e.offset = word(kImageSetHeaderSize + 4 * i);
    // The sizes follow all the offsets: with 3 entries the first size is at 16 + 4 * 3 = 28.
    e.size = static_cast<int32_t>(word(kImageSetHeaderSize + 4 * (n + i)));
    // Subtracting after the offset check avoids a sum that could overflow. Empty entries skip the
    // check, so their offset may be any value.
    if (e.size > 0 && (e.offset > file.size() || static_cast<uint64_t>(e.size) > file.size() - e.offset)) {
      error = "entry " + std::to_string(i) + " lies outside the file";
      entries.clear();
      return false;
    }
  }
  return true;
}

}  // namespace mv
