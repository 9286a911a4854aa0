// Keys as the engine names them: Win32 virtual-key codes. Scripts read keys by these codes, so
// every backend reports its keyboard in them (docs/keys.md gives the SDL map).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mv::platform {

// Mouse buttons share the code space, as they do in a Win32 keyboard state.
inline constexpr uint8_t kVkLeftButton = 1;
inline constexpr uint8_t kVkRightButton = 2;
inline constexpr uint8_t kVkMiddleButton = 4;

struct VirtualKey {
  uint8_t code;
  std::string_view name;  // VK_ name; letters and digits are their character ("A", "7")
};

// The 117 keyboard keys the engine polls, in the order it updates them.
extern const std::array<VirtualKey, 117> kPolledKeys;

// Shift, Ctrl and Alt have a code of their own (16, 17, 18) besides one for each side.
// The shared code of a side's code (160 -> 16), or 0 when the key is not a modifier side.
uint8_t modifier_of_side(uint8_t code);

// Looks up a key by its name (as in kPolledKeys, ignoring case) or by a decimal code 1..255.
std::optional<uint8_t> virtual_key_from_name(std::string_view name);

}  // namespace mv::platform
