#include "platform/audio_lowpass.h"

#include <cmath>

namespace mv::platform {

namespace {

constexpr double kZeroCrossings = 12;  // each side: about 70 dB below the pass band
constexpr double kCutoff = 0.85;       // of the output's Nyquist, leaving room for the slope

}  // namespace

LowPass make_lowpass(double ratio) {
  const double fc = kCutoff * 0.5 / ratio;  // cycles per source frame
  const double reach = kZeroCrossings / (2 * fc);
  LowPass f;
  f.reach = static_cast<uint32_t>(std::ceil(reach));
  const size_t n = static_cast<size_t>(f.reach) * kLowPassSteps + 2;
  f.table.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / kLowPassSteps;
    if (x >= reach) {
      f.table[i] = 0.0f;
      continue;
    }
    const double arg = 2 * M_PI * fc * x;
    const double sinc = x == 0 ? 1.0 : std::sin(arg) / arg;
    const double w = 0.42 + 0.5 * std::cos(M_PI * x / reach) + 0.08 * std::cos(2 * M_PI * x / reach);
    f.table[i] = static_cast<float>(sinc * w);
  }
  return f;
}

}  // namespace mv::platform
