#include "files/embedded_resource.h"

#include "common/byte_reader.h"

namespace mv {

namespace {

struct RecordedSizeField {
  uint8_t tag[16];
  uint8_t size[4];  // little-endian
};

// Must stay in the image even though nothing but embedded_recorded_size() reads it.
__attribute__((used)) volatile const RecordedSizeField kRecordedSizeField = {
    {0x7F, 'M', 'V', '_', 'R', 'E', 'S', ':', '2', '0', '1', ':', 'S', 'I', 'Z', 'E'},
    {kUnpatchedRecordedSize, 0, 0, 0},
};

}  // namespace

int32_t embedded_recorded_size() {
  uint8_t size[4];
  for (int i = 0; i < 4; i++) {
    size[i] = kRecordedSizeField.size[i];
  }
  return static_cast<int32_t>(load_le32(size));
}

}  // namespace mv
