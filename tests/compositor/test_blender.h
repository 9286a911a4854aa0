// One blender shared by the tests of a program: the tables take a few milliseconds to build.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "compositor/blender.h"

namespace mv::compositor {

inline const Blender& test_blender() {
  static const auto blender = make_blender(select_fast_rows(detect_cpu_features()));
  return *blender;
}

// Random bytes with the values the blend rules treat specially (0, 1, 127, 128, 254, 255) mixed in.
inline std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
  static constexpr uint8_t kSpecial[] = {0, 1, 127, 128, 254, 255};
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    const uint32_t r = rng();
    b = (r & 7) == 0 ? kSpecial[(r >> 3) % 6] : static_cast<uint8_t>(r >> 8);
  }
  return v;
}

}  // namespace mv::compositor
