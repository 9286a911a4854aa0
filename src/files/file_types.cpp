/*
 * Derives a type code from the end of a file name through a small table, without opening the file.
 */
#include "files/file_types.h"

#include "common/sjis.h"

namespace mv {

uint8_t file_type_from_name(std::string_view name) {
  static constexpr struct {
    std::string_view extension;
    uint8_t type;
  } kExtensions[] = {
      {".bmp", kFileTypeBmp}, {".png", kFileTypePng}, {".jpg", kFileTypeJpeg},
      {".gif", kFileTypeGif}, {".psd", kFileTypePsd}, {".wav", kFileTypeWav},
      {".ogg", kFileTypeOgg},
  };
  for (const auto& e : kExtensions) {
    // The length test must come first: for a shorter name the subtraction would wrap and substr
    // would throw.
    if (name.size() >= e.extension.size() &&
        sjis_equal_ignore_case(name.substr(name.size() - e.extension.size()), e.extension)) {
      return e.type;
    }
  }
  return kFileTypeNone;
}

}  // namespace mv
