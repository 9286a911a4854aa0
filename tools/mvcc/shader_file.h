// mvbin\mvs.mbn with the engine's own pixel shaders: the 11 texts, each in a zero-padded slot of
// 1024 bytes, as one zlib stream.
#pragma once

#include <cstdint>
#include <vector>

namespace mv::mvcc {

inline constexpr const char* kShaderFileName = "mvbin\\mvs.mbn";

std::vector<uint8_t> default_shader_file();

}  // namespace mv::mvcc
