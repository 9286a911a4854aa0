// Compiled games play files through SOUND_SET on the headless device, and the captured output is
// compared sample by sample with what the files hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sound/sound_fixture.h"
#include "sound/sound_game.h"
#include "core/engine.h"
#include "platform/headless/headless.h"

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

// What editors put around the samples: bext and LIST chunks before fmt, an odd-sized chunk whose
// pad byte was left out. The samples are heard as they are.
TEST(CapturedSound, ChunksBeforeTheFormatAndAMissingPadByteLeaveTheSamplesAsTheyAre) {
  std::vector<uint8_t> samples;
  for (int i = 0; i < 4800; ++i) {
    const int16_t v = ramp_sample(i, 0);
    samples.push_back(static_cast<uint8_t>(v));
    samples.push_back(static_cast<uint8_t>(v >> 8));
  }
  std::vector<uint8_t> wav = riff_image({{"bext", std::vector<uint8_t>(602, 0)},
                                         {"LIST", {'I', 'N', 'F', 'O', 'x'}},
                                         {"fmt ", fmt_payload(1, 1, 48000, 16)},
                                         {"data", samples}});
  const size_t pad = 12 + 8 + 602 + 8 + 5;
  wav.erase(wav.begin() + static_cast<long>(pad));  // the LIST chunk's pad byte
  const uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
  std::memcpy(wav.data() + 4, &riff, 4);
  SoundGame g;
  ASSERT_TRUE(g.start("", "SOUND_SET path=\"se\", file=\"se\\\\tagged\", plays=1, play=1\n",
                      {{"se/tagged.wav", as_text(wav)}}));
  g.frames(20);
  EXPECT_FALSE(g.engine.flags.halted) << g.engine.errors.message;
  const std::vector<int16_t>& c = g.captured();
  const int64_t s = g.first_sound();
  ASSERT_GE(s, 0);
  for (int i = 0; i < 4800; ++i) {
    ASSERT_EQ(c[static_cast<size_t>(s + i) * 2], ramp_sample(i, 0)) << i;
    ASSERT_EQ(c[static_cast<size_t>(s + i) * 2 + 1], ramp_sample(i, 0)) << i;
  }
  EXPECT_EQ(g.first_sound(s + 4800), -1);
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

// Files written by sox, the way editors write them, played by a compiled game: their own samples
// (as sox reads them back) mixed down to stereo and, above the output rate, low-passed.
class CapturedSoxFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_tool("sox")) {
      GTEST_SKIP() << "sox makes the fixtures (scripts/install-deps installs it)";
    }
  }

  // The file sox makes from `effect` ("synth ..." after the layout), and its samples as 32-bit
  // integers read back by sox, one vector per channel.
  std::string make(const std::string& layout, const std::string& effect,
                   std::vector<std::vector<double>>& channels, int count) {
    const std::string wav = scratch_.path("f.wav");
    const std::string raw = scratch_.path("f.raw");
    EXPECT_TRUE(run_tool("sox -n " + layout + " '" + wav + "' " + effect));
    EXPECT_TRUE(run_tool("sox '" + wav + "' -t raw -e signed -b 32 -L '" + raw + "'"));
    const std::vector<uint8_t> bytes = read_bytes(raw);
    channels.assign(static_cast<size_t>(count), {});
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      int32_t v;
      std::memcpy(&v, bytes.data() + i, 4);
      channels[(i / 4) % static_cast<size_t>(count)].push_back(v / 65536.0);
    }
    return as_text(read_bytes(wav));
  }

  ScratchFolder scratch_;
};

TEST_F(CapturedSoxFile, SurroundAndFloatFilesAreHeardMixedDownToStereo) {
  constexpr double k3Db = 0.70710678;
  const struct {
    const char* what;
    const char* layout;
    int channels;
    // Stereo weights per channel, in file order.
    std::vector<double> left;
    std::vector<double> right;
  } cases[] = {
      {"24-bit 5.1 (extensible)", "-r 48000 -b 24 -c 6", 6,
       {1, 0, k3Db, 0, k3Db, 0}, {0, 1, k3Db, 0, 0, k3Db}},
      {"16-bit quadraphonic", "-r 48000 -b 16 -c 4", 4, {1, 0, k3Db, 0}, {0, 1, 0, k3Db}},
      {"16-bit 3.0", "-r 48000 -b 16 -c 3", 3, {1, 0, k3Db}, {0, 1, k3Db}},
      {"16-bit 7.1", "-r 48000 -b 16 -c 8", 8,
       {1, 0, k3Db, 0, k3Db, 0, k3Db, 0}, {0, 1, k3Db, 0, 0, k3Db, 0, k3Db}},
      {"32-bit float stereo", "-r 48000 -e floating-point -b 32 -c 2", 2, {1, 0}, {0, 1}},
      {"32-bit float 5.1", "-r 48000 -e floating-point -b 32 -c 6", 6,
       {1, 0, k3Db, 0, k3Db, 0}, {0, 1, k3Db, 0, 0, k3Db}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string tones = "synth 0.5";
    for (int ch = 0; ch < c.channels; ++ch) {
      tones += " sine " + std::to_string(110 * (ch + 1));
    }
    std::vector<std::vector<double>> samples;
    const std::string wav = make(c.layout, tones + " gain -16", samples, c.channels);
    SoundGame g;
    ASSERT_TRUE(g.start("", "SOUND_SET path=\"se\", file=\"se\\\\multi\", plays=1, play=1\n",
                        {{"se/multi.wav", wav}}));
    g.frames(50);
    EXPECT_FALSE(g.engine.flags.halted) << g.engine.errors.message;
    const std::vector<int16_t>& captured = g.captured();
    const int64_t s = g.first_sound();
    ASSERT_GE(s, 0);
    const size_t frames = samples[0].size();
    ASSERT_GE(captured.size() / 2, static_cast<size_t>(s) + frames);
    // The files start at 0, so the first frame heard may be the second of the file.
    auto worst_from = [&](int64_t start) {
      double worst = 0;
      for (size_t n = 0; n < frames; ++n) {
        double want_left = 0;
        double want_right = 0;
        for (size_t ch = 0; ch < static_cast<size_t>(c.channels); ++ch) {
          want_left += samples[ch][n] * c.left[ch];
          want_right += samples[ch][n] * c.right[ch];
        }
        const size_t at = (static_cast<size_t>(start) + n) * 2;
        worst = std::max({worst, std::abs(captured[at] - want_left),
                          std::abs(captured[at + 1] - want_right)});
      }
      return worst;
    };
    EXPECT_LE(std::min(worst_from(s), worst_from(std::max<int64_t>(s - 1, 0))), 1.5);
  }
}

// Power of the capture at one frequency, as the amplitude of a sine (a single DFT bin).
double amplitude_at(const std::vector<int16_t>& c, int64_t from, int64_t frames, int channel,
                    double hz) {
  double re = 0;
  double im = 0;
  for (int64_t n = 0; n < frames; ++n) {
    const double v = c[static_cast<size_t>(from + n) * 2 + static_cast<size_t>(channel)];
    re += v * std::cos(2 * M_PI * hz * n / kOutputRate);
    im += v * std::sin(2 * M_PI * hz * n / kOutputRate);
  }
  return 2 * std::sqrt(re * re + im * im) / static_cast<double>(frames);
}

TEST(CapturedSound, A96KilohertzFileIsFilteredNotAliased) {
  // Left 1 kHz, right 30 kHz: above the output's 24 kHz, which would fold back to 18 kHz.
  constexpr int kRate = 96000;
  const double full = 32768 * std::pow(10, -6 / 20.0);
  const std::string wav = tone_wav(
      kRate,
      [full](int f, int ch) {
        return static_cast<int16_t>(std::lrint(full * std::sin(2 * M_PI * (ch == 0 ? 1000 : 30000) * f / kRate)));
      },
      kRate);
  SoundGame g;
  ASSERT_TRUE(g.start("", "SOUND_SET path=\"se\", file=\"se\\\\hi\", plays=1, play=1\n",
                      {{"se/hi.wav", wav}}));
  g.frames(80);
  const int64_t s = g.first_sound();
  ASSERT_GE(s, 0);
  EXPECT_NEAR(amplitude_at(g.captured(), s + 4800, 38400, 0, 1000), full, full * 0.01);
  EXPECT_LT(amplitude_at(g.captured(), s + 4800, 38400, 1, 18000), full / 1000);  // -60 dB
  EXPECT_EQ(g.first_sound(s + 48000 + 48), -1);  // and it ends with the file
}

// A WAV the mixer cannot play stops the game as any error report does: the sound thread's box
// names the file and its format tag, info.txt gets the line, and the run ends with status 1.
TEST_F(CapturedSoxFile, AnAdpcmFileIsAnErrorReportNamingItsFormatTag) {
  std::vector<std::vector<double>> samples;
  const std::string wav = make("-r 22050 -e ms-adpcm -c 1", "synth 0.2 sine 440", samples, 1);
  SoundGame g;
  ASSERT_TRUE(g.start("", "SOUND_SET path=\"se\", file=\"se\\\\packed\", play=1\n",
                      {{"se/packed.wav", wav}}));
  g.frames(10);
  EXPECT_TRUE(g.engine.flags.halted);
  EXPECT_TRUE(g.engine.errors.dialog_shown);  // what makes the exit status 1
  auto* dialogs = static_cast<platform::HeadlessDialogs*>(g.engine.platform.dialogs.get());
  ASSERT_FALSE(dialogs->records.empty());
  EXPECT_EQ(dialogs->records.back().caption, "DEBUG Message");
  const std::string& text = dialogs->records.back().text;
  EXPECT_NE(text.find("10200"), std::string::npos) << text;
  EXPECT_NE(text.find("se\\packed.wav: the WAV file's format tag is 0x0002 (Microsoft ADPCM)"),
            std::string::npos)
      << text;
  const std::string log = g.game.run.t.read_file("info.txt");
  EXPECT_NE(log.find("error 10200: "), std::string::npos) << log;
  EXPECT_NE(log.find("0x0002 (Microsoft ADPCM)"), std::string::npos) << log;
}

// A queued request wakes the sound thread: twenty sounds started by one frame's commands are all
// heard from the same moment instead of one pass after another.
TEST(CapturedSound, TwentySoundsStartedInOneFrameAreHeardTogether) {
  std::string body;
  for (int i = 0; i < 20; ++i) {
    body += "SOUND_SET path=\"s" + std::to_string(i) + "\", file=\"se\\\\flat\", plays=1, play=1\n";
  }
  SoundGame g;
  ASSERT_TRUE(g.start("", body, {{"se/flat.wav", tone_wav(24000, [](int, int) { return int16_t{500}; })}}));
  g.frames(60);
  const std::vector<int16_t>& c = g.captured();
  const int64_t s = g.first_sound();
  ASSERT_GE(s, 0);
  int64_t all = -1;
  for (size_t i = static_cast<size_t>(s) * 2; i < c.size(); i += 2) {
    if (c[i] == 20 * 500) {
      all = static_cast<int64_t>(i / 2);
      break;
    }
  }
  ASSERT_GE(all, 0) << "the twenty sounds never played at once";
  EXPECT_LE(all - s, 48) << "the last one started " << (all - s) / 48 << " ms after the first";
}

}  // namespace
}  // namespace mv::sound::test
