// Compiled games play files through SOUND_SET on the headless device, and the captured output is
// compared sample by sample with what the files hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sound/sound_fixture.h"
#include "sound/sound_game.h"

namespace mv::sound::test {
namespace {

constexpr int kOutputRate = 48000;

std::string as_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// 8-bit PCM is unsigned: the silence before a negative start and after the last pass is the
// middle value, heard as 0.
TEST(CapturedSound, EightBitSilenceIsTheMiddleValue) {
  const std::vector<uint8_t> bytes(4800, 128 + 40);  // 0.1 s at +40
  const std::vector<uint8_t> wav =
      platform::wave_image(platform::PcmFormat{1, 48000, 8, 1}, bytes.data(), bytes.size());
  SoundGame g;
  ASSERT_TRUE(g.start("", "SOUND_SET path=\"se\", file=\"se\\\\low\", start=-200, plays=1, play=1\n",
                      {{"se/low.wav", as_text(wav)}}));
  g.frames(40);
  const std::vector<int16_t>& c = g.captured();
  int64_t loud = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    ASSERT_TRUE(c[i] == 0 || c[i] == 40 * 256) << "sample " << i << " is " << c[i];
    loud += c[i] != 0;
  }
  EXPECT_EQ(loud, 4800 * 2);
  EXPECT_GE(g.first_sound(), 200 * 48);  // after the leading silence
}

// A stereo 16-bit tone whose every second differs from the next (a drifting sine on a slope),
// with short fades at both ends.
int16_t drifting_sample(int frame, int channel, int frames) {
  const double fade = std::min({1.0, (frame + 1) / 200.0, (frames - frame) / 200.0});
  const double v = 1500 + 9000 * std::sin(2 * M_PI * frame / 3173.7 + channel) + frame * 0.05;
  return static_cast<int16_t>(std::lrint(v * std::max(fade, 0.0)));
}

double drifting_at(double position, int channel, int frames) {
  const int a = static_cast<int>(std::floor(position));
  if (a < 0 || a >= frames) {
    return 0;
  }
  const double t = position - a;
  const double next = a + 1 < frames ? drifting_sample(a + 1, channel, frames) : 0;
  return drifting_sample(a, channel, frames) * (1 - t) + next * t;
}

// Every refill leaves alone what the mixer has not read yet, whatever the playback rate and the
// frame rate: each captured sample is the file's sample at its place, and the sound lasts exactly
// as long as the file at that rate.
TEST(CapturedSound, RefillsNeverTouchWhatIsStillToBeHeard) {
  constexpr int kFrames = 48000 * 5 / 2;
  const std::string wav = tone_wav(kFrames, [](int f, int ch) { return drifting_sample(f, ch, kFrames); });
  const struct {
    int frequency;
    double speed;  // source frames per output frame
  } rates[] = {{0, 0.5}, {256, 1.0}, {384, 1.25}, {512, 1.5}};
  for (const auto& r : rates) {
    for (const int fps : {30, 50, 60}) {
      SCOPED_TRACE("frequency " + std::to_string(r.frequency) + ", " + std::to_string(fps) + " fps");
      SoundGame g;
      ASSERT_TRUE(g.start("", "SOUND_SET path=\"se\", file=\"se\\\\tone\", plays=1, frequency=" +
                                  std::to_string(r.frequency) + ", play=1\n",
                          {{"se/tone.wav", wav}}));
      const int heard = static_cast<int>(std::ceil(kFrames / r.speed));
      g.frames(static_cast<int>(fps * (heard / double{kOutputRate} + 0.5)), 1000 / fps);
      const std::vector<int16_t>& c = g.captured();
      const int64_t s = g.first_sound();
      ASSERT_GE(s, 0);
      ASSERT_GE(c.size() / 2, static_cast<size_t>(s + heard + 480));
      int64_t worst_at = -1;
      double worst = 0;
      for (int64_t n = 0; n < heard + 480; ++n) {
        for (int ch = 0; ch < 2; ++ch) {
          const double want = drifting_at(static_cast<double>(n) * r.speed, ch, kFrames);
          const double error = std::abs(c[static_cast<size_t>(s + n) * 2 + ch] - want);
          if (error > worst) {
            worst = error;
            worst_at = n;
          }
        }
      }
      // Within rounding; a filtered rate within the filter's ripple.
      EXPECT_LE(worst, r.speed > 1 ? 8.0 : 1.0) << "worst at output frame " << worst_at;
    }
  }
}

}  // namespace
}  // namespace mv::sound::test
