// The executable's own size, recorded in a tagged field of its image. The pack tool finds the tag
// in the executable file and patches the 4 bytes behind it when it appends an archive.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mv {

inline constexpr uint8_t kRecordedSizeTag[16] = {0x7F, 'M', 'V', '_', 'R', 'E', 'S', ':',
                                                 '2',  '0', '1', ':', 'S', 'I', 'Z', 'E'};

// What an engine holds before the tool patches it: a size that never selects an appended archive.
inline constexpr int32_t kUnpatchedRecordedSize = 4;

// The recorded size as the executable file holds it (read through a volatile, so never folded).
int32_t embedded_recorded_size();

}  // namespace mv
