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
  const size_t taps = 2 * static_cast<size_t>(f.reach);
  // One row past the last phase: a position that rounds up to the next frame.
  f.phases.assign((kLowPassPhases + 1) * taps, 0.0f);
  for (size_t p = 0; p <= kLowPassPhases; ++p) {
    float* row = f.phases.data() + p * taps;
    const double frac = static_cast<double>(p) / kLowPassPhases;
    double sum = 0;
    for (size_t t = 0; t < taps; ++t) {
      const double x = std::abs(static_cast<double>(t) + 1 - f.reach - frac);
      if (x >= reach) {
        continue;
      }
      const double arg = 2 * M_PI * fc * x;
      const double sinc = x == 0 ? 1.0 : std::sin(arg) / arg;
      const double w = 0.42 + 0.5 * std::cos(M_PI * x / reach) + 0.08 * std::cos(2 * M_PI * x / reach);
      row[t] = static_cast<float>(sinc * w);
      sum += sinc * w;
    }
    // Normalised, so a constant passes unchanged whatever the position.
    for (size_t t = 0; t < taps; ++t) {
      row[t] = static_cast<float>(row[t] / sum);
    }
  }
  return f;
}

}  // namespace mv::platform
