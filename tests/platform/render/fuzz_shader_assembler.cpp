// Shader texts from a game file: assembling never crashes, and whatever assembles runs over a
// span with every register it reads in bounds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/render/pixel_shader.h"

namespace {

void sample(void*, int, int, const float* u, const float* v, mv::render::SpanRegister& out) {
  for (size_t i = 0; i < static_cast<size_t>(mv::render::kSpan); i++) {
    out.c[0][i] = u[i];
    out.c[1][i] = v[i];
    out.c[2][i] = 0;
    out.c[3][i] = 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1023) size = 1023;  // a slot's text
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  mv::render::PixelShader shader;
  std::string error;
  if (!mv::render::assemble_pixel_shader(text.substr(0, text.find('\0')), shader, error)) {
    if (error.empty()) __builtin_trap();  // every failure says why
    return 0;
  }
  auto registers = std::make_unique<mv::render::ShaderRegisters>();
  std::array<std::array<float, 4>, mv::render::kShaderConstants> constants{};
  mv::render::broadcast_constants(shader, constants, *registers);
  mv::render::run_pixel_shader(shader, {sample, nullptr}, *registers);
  return 0;
}
