// Image-set files: a table of scrambled JPEG entries. The engine and mvimgset share this one
// definition of the layout and of the scrambling pattern.
//
//   0   8      magic (written as "MVIMGSET", not checked when reading)
//   8   4      entry count N, signed
//   12  4      0
//   16  4 x N  offset of each entry from the start of the file
//   ..  4 x N  size of each entry in bytes, signed
//   each entry: its JPEG bytes, each XORed with kImageSetKey[position % 16]
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mv {

inline constexpr std::array<uint8_t, 16> kImageSetKey = {
    0x4D, 0xA3, 0x17, 0xC6, 0x5E, 0x92, 0x3B, 0xE8, 0x71, 0x0F, 0xB4, 0x29, 0xD5, 0x66, 0x8A, 0xF1};

inline constexpr char kImageSetMagic[] = "MVIMGSET";
inline constexpr size_t kImageSetHeaderSize = 16;

struct ImageSetEntry {
  uint32_t offset = 0;
  int32_t size = 0;  // 0 or below: an empty entry
};

// XORs the bytes with the pattern; applying it twice gives the bytes back.
void scramble_image_set_entry(std::span<uint8_t> bytes);

// Reads the tables of a whole file. False, with what is wrong in `error`, when the count is
// negative, the tables run past the end, or an entry lies outside the file.
bool parse_image_set(std::span<const uint8_t> file, std::vector<ImageSetEntry>& entries,
                     std::string& error);

}  // namespace mv
