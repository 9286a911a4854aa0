// The loaded image set (IMAGE_SET_SHOW, IMAGE_SET_FREE, IMAGE_SET_GET): one file of scrambled
// JPEG pictures, unscrambled in place, of which one entry at a time is shown in a display object.
#pragma once

#include <cstdint>
#include <vector>

#include "files/image_set_format.h"

namespace mv {

struct Engine;

struct ImageSet {
  std::vector<uint8_t> data;  // the whole file; empty when no set is loaded
  std::vector<ImageSetEntry> entries;
};

int8_t command_image_set_show(Engine& engine);  // 91
int8_t command_image_set_free(Engine& engine);  // 92
int8_t command_image_set_get(Engine& engine);   // 93

}  // namespace mv
