// File type codes, given to pack entries by the tool and to loose files by their extension.
#pragma once

#include <cstdint>
#include <string_view>

namespace mv {

enum FileType : uint8_t {
  kFileTypeNone = 0,
  kFileTypeBmp = 1,
  kFileTypePng = 2,
  kFileTypeJpeg = 3,
  kFileTypeGif = 4,
  kFileTypeWav = 5,
  kFileTypeOgg = 6,
  kFileTypePsd = 7,
};

// The type of a file name by its extension, ignoring case; kFileTypeNone for any other.
uint8_t file_type_from_name(std::string_view name);

}  // namespace mv
