// The anti-aliasing filter for buffers played faster than the output rate: a Blackman-windowed
// sinc cut off below the output's Nyquist frequency, tabulated over its reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv::platform {

struct LowPass {
  uint32_t reach = 0;        // source frames on each side of the position that the filter reads
  std::vector<float> table;  // the kernel at |distance| in steps of 1 / kLowPassSteps frame
};

inline constexpr uint32_t kLowPassSteps = 64;

// For `ratio` source frames per output frame (above 1).
LowPass make_lowpass(double ratio);

// The kernel at `distance` source frames from the position (0 at and beyond the reach).
inline float lowpass_weight(const LowPass& f, double distance) {
  const double at = (distance < 0 ? -distance : distance) * kLowPassSteps;
  const auto i = static_cast<size_t>(at);
  if (i + 1 >= f.table.size()) {
    return 0.0f;
  }
  const float t = static_cast<float>(at - static_cast<double>(i));
  return f.table[i] + (f.table[i + 1] - f.table[i]) * t;
}

}  // namespace mv::platform
