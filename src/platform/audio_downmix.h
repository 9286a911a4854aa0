// Stereo weights for every channel of a WAVE layout: front left and right as they are, centre and
// surrounds at -3 dB to their sides, the LFE channel left out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace mv::platform {

inline constexpr int kMaxChannels = 8;

struct DownmixWeights {
  std::array<float, kMaxChannels> left{};
  std::array<float, kMaxChannels> right{};
};

// `mask` is WAVE_FORMAT_EXTENSIBLE's channel mask (speaker bits in channel order); 0, or a mask
// that does not name `channels` speakers, stands for the usual layout of that many channels.
DownmixWeights downmix_weights(uint16_t channels, uint32_t mask);

}  // namespace mv::platform
