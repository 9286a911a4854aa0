// ps_2_0 pixel shaders: the assembler's output and the interpreter that runs it over a span of
// pixels at once. Registers hold one float per pixel per component, so every instruction is a
// plain loop over the span that the compiler turns into vector code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv::render {

inline constexpr int kSpan = 64;  // pixels run together
inline constexpr int kShaderConstants = 32;
inline constexpr int kShaderTemps = 12;
inline constexpr int kShaderTexcoords = 8;
inline constexpr int kShaderColours = 2;
inline constexpr int kShaderSamplers = 16;
inline constexpr int kMaxArithmetic = 64;  // ps_2_0 limits
inline constexpr int kMaxTextureReads = 32;

// Components 0..3 are x y z w, also read as r g b a.
struct SpanRegister {
  alignas(32) std::array<std::array<float, kSpan>, 4> c;
};

enum class Opcode : uint8_t {
  mov, add, sub, mul, mad, lrp, cmp, dp3, dp4, rcp, rsq, min, max, abs, frc, texld,
};

enum class RegisterFile : uint8_t { temp, texcoord, colour, constant, sampler, output };

struct Source {
  RegisterFile file = RegisterFile::temp;
  uint8_t index = 0;
  std::array<uint8_t, 4> swizzle{0, 1, 2, 3};
  bool negate = false;
  bool operator==(const Source&) const = default;
};

struct Destination {
  RegisterFile file = RegisterFile::temp;
  uint8_t index = 0;
  uint8_t mask = 0xF;  // bit k: component k is written
  bool saturate = false;
  bool operator==(const Destination&) const = default;
};

struct Instruction {
  Opcode op = Opcode::mov;
  Destination destination;
  std::array<Source, 3> sources{};
  uint8_t source_count = 0;
  bool operator==(const Instruction&) const = default;
};

// The engine's own shaders that draws run through compiled span routines; general: interpreted.
enum class ShaderForm : uint8_t { general, tone, copy };

struct PixelShader {
  std::vector<Instruction> code;
  std::array<std::array<float, 4>, kShaderConstants> defined{};  // def values
  uint32_t defined_constants = 0;                                 // bit n: cn is defined
  uint32_t constants_read = 0;                                    // bit n: cn is read
  uint16_t samplers = 0;                                          // declared samplers
  uint8_t texcoords = 0;                                          // declared texture coordinates
  uint8_t colours = 0;  // declared colours: v0 the diffuse colour, v1 (specular) reads 0
  ShaderForm form = ShaderForm::general;  // set when the device creates the shader
};

// Assembles ps_2_0 source. False with the message, "(line): error: what", when the text is not a
// valid shader of the supported instructions; `shader` is then unchanged.
bool assemble_pixel_shader(std::string_view source, PixelShader& shader, std::string& error);

// Reads one sampler for every pixel of the span at the coordinates (u, v); texcoord_set is the
// coordinate set the address came from, or -1 for a computed address.
struct ShaderSampling {
  void (*sample)(void* context, int sampler, int texcoord_set, const float* u, const float* v,
                 SpanRegister& out) = nullptr;
  void* context = nullptr;
};

// The registers of one run. Inputs (texcoord, colour, the constants in `constants`) are filled
// by the caller; constant registers a shader reads must be broadcast with broadcast_constants.
struct ShaderRegisters {
  std::array<SpanRegister, kShaderTemps> temp;
  std::array<SpanRegister, kShaderTexcoords> texcoord;
  std::array<SpanRegister, kShaderColours> colour;
  std::array<SpanRegister, kShaderConstants> constant;
  SpanRegister output;
  SpanRegister scratch;
  std::array<SpanRegister, 3> operand;
};

// Fills the constant registers the shader reads: its def values, else the device's constants.
void broadcast_constants(const PixelShader& shader,
                         const std::array<std::array<float, 4>, kShaderConstants>& device_constants,
                         ShaderRegisters& registers);

// Runs the shader over all kSpan pixels; returns the register holding the colour: the output,
// or the temporary a closing plain `mov oC0, rN` names.
const SpanRegister* run_pixel_shader(const PixelShader& shader, const ShaderSampling& sampling,
                                     ShaderRegisters& registers);

}  // namespace mv::render
