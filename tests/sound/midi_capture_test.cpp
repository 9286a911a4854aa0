// MIDI through the engine's mixer: a compiled game plays a MIDI file made at build time with the
// real plug-in, and the captured sound is compared with the same file rendered by FluidSynth on
// its own. Stopping silences it; focus mute pauses it like every other sound.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/engine.h"
#include "sound/sound_fixture.h"
#include "sound/sound_game.h"
#include "sound/sound_startup.h"
#include "sound/sound_state.h"
#include "ui/ui_state.h"

namespace mv::sound::test {
namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

// The tune rendered straight by FluidSynth at 48 kHz, as 16-bit stereo: the level to expect.
std::vector<int16_t> reference(int frames) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", 48000);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_synth_t* synth = new_fluid_synth(settings);
  fluid_synth_sfload(synth, kSoundFont, 1);
  fluid_player_t* player = new_fluid_player(synth);
  fluid_player_add(player, MORVEL_TEST_MIDI);
  fluid_player_play(player);
  std::vector<float> mixed(static_cast<size_t>(frames) * 2);
  fluid_synth_write_float(synth, frames, mixed.data(), 0, 2, mixed.data(), 1, 2);
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  std::vector<int16_t> out(mixed.size());
  for (size_t i = 0; i < mixed.size(); ++i) {
    out[i] = static_cast<int16_t>(std::lrint(std::clamp(mixed[i] * 32768.0f, -32768.0f, 32767.0f)));
  }
  return out;
}

double rms(const std::vector<int16_t>& c, int64_t from, int64_t frames) {
  double sum = 0;
  for (int64_t i = from * 2; i < (from + frames) * 2; ++i) {
    const double v = c[static_cast<size_t>(i)];
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(frames * 2));
}

class MidiCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSoundFont)) {
      GTEST_SKIP() << "no General MIDI sound font (fluid-soundfont-gm)";
    }
    setenv("MVMID_SOUNDFONT", kSoundFont, 1);
  }
  void TearDown() override { unsetenv("MVMID_SOUNDFONT"); }

  // The game with the tune in its folder and the built plug-in beside the "executable".
  bool start(SoundGame& g, const std::string& body) {
    const std::vector<uint8_t> tune = read_bytes(MORVEL_TEST_MIDI);
    if (!g.start("", body, {{"bgm/tune.mid", std::string(tune.begin(), tune.end())}})) {
      return false;
    }
    g.engine.paths.executable_path = std::filesystem::path(MORVEL_MVMID).parent_path() / "morvel";
    load_midi(g.engine);
    return g.engine.sound->midi_voice >= 0;
  }
};

TEST_F(MidiCapture, TheTuneIsHeardAtItsLevelAndStopsAtPlayZero) {
  SoundGame g;
  ASSERT_TRUE(start(g, "WAIT frames=5\n"
                       "MIDI_PLAY file=\"bgm\\\\tune.mid\", play=1\n"
                       "WAIT frames=90\n"
                       "MIDI_PLAY play=0\n"));
  g.frames(130);
  const std::vector<int16_t>& c = g.captured();
  const int64_t s = g.first_sound();
  ASSERT_GE(s, 0) << "no MIDI in the capture";
  EXPECT_LE(s, 48 * 16 * 7);  // from the frame of MIDI_PLAY
  const std::vector<int16_t> want = reference(48000);
  const double heard = rms(c, s, 48000);
  const double expected = rms(want, 0, 48000);
  ASSERT_GT(expected, 100);
  EXPECT_NEAR(20 * std::log10(heard / expected), 0, 0.5) << heard << " against " << expected;
  // Silent from the frame of play=0 on (90 frames of 16 ms after the start).
  EXPECT_EQ(g.first_sound(s + 48 * 16 * 91), -1);
}

TEST_F(MidiCapture, TwoHeadlessRunsCaptureTheSameSamples) {
  std::vector<int16_t> runs[2];
  for (std::vector<int16_t>& run : runs) {
    SoundGame g;
    ASSERT_TRUE(start(g, "MIDI_PLAY file=\"bgm\\\\tune.mid\", play=1\n"));
    g.frames(40);
    run = g.captured();
  }
  ASSERT_GT(rms(runs[0], 0, 48 * 600), 100);
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(MidiCapture, FocusMutePausesMidiLikeEverySound) {
  SoundGame g;
  ASSERT_TRUE(start(g, "MIDI_PLAY file=\"bgm\\\\tune.mid\", play=1\n"));
  g.engine.frame_clock.keep_running_when_inactive = 0;
  g.engine.ui->windows.records[0].active = 1;
  g.frames(20);
  ASSERT_GE(g.first_sound(), 0);
  g.engine.ui->windows.records[0].active = 0;
  g.frames(3);
  const size_t paused_at = g.captured().size() / 2;
  g.frames(30);
  EXPECT_EQ(g.first_sound(static_cast<int64_t>(paused_at)), -1);
  g.engine.ui->windows.records[0].active = 1;
  g.frames(20);
  EXPECT_GE(g.first_sound(static_cast<int64_t>(paused_at)), 0);
}

// The SDL backend's shape: the real sound thread and SDL's audio callback pulling MIDI from the
// plug-in while the script loads and stops it; the plug-in opens no audio output of its own.
TEST_F(MidiCapture, OnTheSdlBackendMidiIsAVoiceOfTheOneDevice) {
  SoundGame g(true);
  ASSERT_TRUE(start(g, "MIDI_PLAY file=\"bgm\\\\tune.mid\", play=1\n"
                       "WAIT frames=20\n"
                       "MIDI_PLAY play=0\n"));
  platform::AudioMixer& mixer = g.engine.sound->device->mixer();
  g.frames(5);
  EXPECT_TRUE(mixer.playing(g.engine.sound->midi_voice));
  g.frames(25);
  EXPECT_FALSE(mixer.playing(g.engine.sound->midi_voice));
  EXPECT_FALSE(g.engine.flags.halted) << g.engine.errors.message;
}

}  // namespace
}  // namespace mv::sound::test
