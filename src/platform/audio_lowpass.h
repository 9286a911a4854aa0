// The anti-aliasing filter for buffers played faster than the output rate: a Blackman-windowed
// sinc cut off below the output's Nyquist frequency, tabulated for each of kLowPassPhases
// positions between two source frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv::platform {

inline constexpr uint32_t kLowPassPhases = 512;

struct LowPass {
  uint32_t reach = 0;  // source frames on each side of the position that the filter reads
  // Row p: the weights of the 2 x reach frames from 1 - reach to reach around a position p /
  // kLowPassPhases past a frame, summing to 1.
  std::vector<float> phases;

  const float* row(uint32_t fraction32) const {
    const uint32_t p = static_cast<uint32_t>((uint64_t{fraction32} * kLowPassPhases + (1u << 31)) >> 32);
    return phases.data() + static_cast<size_t>(p) * 2 * reach;
  }
};

// For `ratio` source frames per output frame (above 1).
LowPass make_lowpass(double ratio);

}  // namespace mv::platform
