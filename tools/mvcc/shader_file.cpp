/*
 * Places the engine's default shader texts in fixed-size slots of a zeroed buffer and compresses
 * it as one zlib stream.
 */
#include "shader_file.h"

#include <zlib.h>

#include <algorithm>

#include "platform/render/default_shaders.h"

namespace mv::mvcc {

std::vector<uint8_t> default_shader_file() {
  std::vector<uint8_t> plain(size_t{render::kShaderSlots} * render::kShaderSlotBytes, 0);
  for (size_t i = 0; i < render::default_shader_sources().size(); i++) {
    const auto& text = render::default_shader_sources()[i];
    std::copy(text.begin(), text.end(), plain.begin() + static_cast<std::ptrdiff_t>(i * render::kShaderSlotBytes));
  }
  // compressBound gives the worst case; compress2 replaces size with the length used, to which the
  // buffer is cut.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::vector<uint8_t> packed(size);
  compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION);
  packed.resize(size);
  return packed;
}

}  // namespace mv::mvcc
