#include "platform/audio_downmix.h"

#include <bit>

namespace mv::platform {

namespace {

constexpr float kMinus3Db = 0.70710678f;

// Speaker bits of WAVEFORMATEXTENSIBLE's dwChannelMask.
enum Speaker : uint32_t {
  kFrontLeft = 0x1,
  kFrontRight = 0x2,
  kFrontCentre = 0x4,
  kLowFrequency = 0x8,
  kBackLeft = 0x10,
  kBackRight = 0x20,
  kFrontLeftOfCentre = 0x40,
  kFrontRightOfCentre = 0x80,
  kBackCentre = 0x100,
  kSideLeft = 0x200,
  kSideRight = 0x400,
};

// What files without a usable mask mean by their channel count (Windows' and FFmpeg's defaults).
uint32_t usual_mask(uint16_t channels) {
  switch (channels) {
    case 1: return kFrontCentre;
    case 2: return kFrontLeft | kFrontRight;
    case 3: return kFrontLeft | kFrontRight | kFrontCentre;
    case 4: return kFrontLeft | kFrontRight | kBackLeft | kBackRight;
    case 5: return kFrontLeft | kFrontRight | kFrontCentre | kBackLeft | kBackRight;
    case 6: return 0x3F;   // 5.1
    case 7: return 0x70F;  // 6.1: back centre and sides
    default: return 0x63F; // 7.1: backs and sides
  }
}

void weigh(uint32_t speaker, float& left, float& right) {
  switch (speaker) {
    case kFrontLeft:
    case kFrontLeftOfCentre: left = 1; break;
    case kFrontRight:
    case kFrontRightOfCentre: right = 1; break;
    case kLowFrequency: break;
    case kBackLeft:
    case kSideLeft: left = kMinus3Db; break;
    case kBackRight:
    case kSideRight: right = kMinus3Db; break;
    case kBackCentre: left = right = 0.5f; break;  // a surround split over two sides
    default: left = right = kMinus3Db; break;       // centre, and the top speakers
  }
}

}  // namespace

DownmixWeights downmix_weights(uint16_t channels, uint32_t mask) {
  DownmixWeights w;
  if (channels == 1) {
    w.left[0] = w.right[0] = 1;  // mono is heard in full on both sides
    return w;
  }
  if (mask == 0 || std::popcount(mask) != channels) {
    mask = usual_mask(channels);
  }
  int channel = 0;
  for (uint32_t bit = 1; bit != 0 && channel < channels && channel < kMaxChannels; bit <<= 1) {
    if ((mask & bit) != 0) {
      weigh(bit, w.left[static_cast<size_t>(channel)], w.right[static_cast<size_t>(channel)]);
      ++channel;
    }
  }
  return w;
}

}  // namespace mv::platform
