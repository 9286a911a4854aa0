// What each argument check kind accepts and which error a value outside it raises, shared by the
// engine's argument decoder and the compiler's check of constant arguments.
#pragma once

#include <array>
#include <cstdint>

namespace mv::catalog {

// A failed check: the error code and the bounds its message shows after the command name, the
// argument name and the value. code 0 means the value passes.
struct CheckFailure {
  int32_t code = 0;
  std::array<int64_t, 2> bounds{};
  int bound_count = 0;
};

// Applies check kind `kind` (kinds 0 and above 26 accept everything). The screen kinds use the
// configured screen size.
CheckFailure check_value(uint8_t kind, int64_t v, int32_t screen_width, int32_t screen_height);

// True for the kinds whose range is the configured screen size.
inline bool screen_check(uint8_t kind) { return kind == 24 || kind == 25; }

}  // namespace mv::catalog
