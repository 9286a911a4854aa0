// The Direct3D device of the texture objects: creation with its fallbacks, the device states,
// the shader sources and the capability report.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/render/default_shaders.h"

namespace mv {

struct Engine;

// The DirectX the engine's renderer stands for: the Direct3D 9 subset it draws with on the
// processor (the environment report and system variable 3 give it).
inline constexpr int kDirectXVersion = 9;

// Start-up, when the Direct3D setting is on: the device, its states, the read-back surface and
// the 11 shaders. 0, or nonzero after the failure's message box and log line (start-up stops).
// Sets the graphics state's Direct3D mode on success.
int init_direct3d(Engine& engine);

// The device states of the state table, the back buffer and the white and black textures; also
// after every device reset. Failing state calls are only logged; 0, or -1 when cgsys\white.png or
// cgsys\black.png is there but cannot be read (a game without them gets plain 1 x 1 textures).
int setup_device_state(Engine& engine);

// Shutdown: shaders, textures, surfaces and the device.
void release_direct3d(Engine& engine);

// mvbin\mvs.mbn inflated into 11 slots of 1024 bytes, each text up to its first zero byte.
// False when the bytes do not inflate to exactly that.
bool split_shader_file(std::span<const uint8_t> bytes,
                       std::array<std::string, render::kShaderSlots>& texts);

// The capability lines of the information log; 0 with pixel shader 2.0 or later, else 1 after
// the message box. Records the maximum texture size for tiling.
int write_device_report(Engine& engine);

}  // namespace mv
