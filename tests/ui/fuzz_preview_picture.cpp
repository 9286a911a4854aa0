// The preview picture appended to a screen-saver build: any bytes give a picture or a reason.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ui/screen_saver_preview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::PreviewPicture picture;
  std::string error;
  if (mv::parse_preview_picture(std::span<const uint8_t>(data, size), picture, error) &&
      picture.pixels.size() !=
          static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) {
    __builtin_trap();
  }
  return 0;
}
