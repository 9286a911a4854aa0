// MIDI_PLAY through a plug-in: the engine finds the file in the game folder whatever its case,
// hands the plug-in its path and the play and stop calls; a missing plug-in changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/engine.h"
#include "platform/audio_midi_plugin.h"
#include "sound/sound_fixture.h"
#include "sound/sound_game.h"
#include "sound/sound_startup.h"
#include "sound/sound_state.h"

namespace mv::sound::test {
namespace {

TEST(MidiPlay, CallsThePluginWithThePathThenPlayAndStop) {
  SoundGame g;
  ASSERT_TRUE(g.start("",
                      "MIDI_PLAY file=\"BGM/Theme.mid\", play=1\n"
                      "WAIT frames=2\n"
                      "MIDI_PLAY play=0\n",
                      {{"bgm/theme.mid", "MThd"}}));
  const std::string log = g.game.run.t.dir.string() + "/probe.log";
  setenv("MORVEL_MIDI_PROBE_LOG", log.c_str(), 1);
  platform::load_midi_plugin(MORVEL_MIDI_PROBE, g.engine.sound->midi);
  ASSERT_NE(g.engine.sound->midi.load, nullptr);
  g.frames(5);
  release_sound_device(g.engine);
  unsetenv("MORVEL_MIDI_PROBE_LOG");
  const std::vector<uint8_t> bytes = read_bytes(log);
  const std::string expected = "LOAD " + (g.game.run.t.dir / "bgm/theme.mid").string() +
                               "\nPLAY 1\nSTOP -\nRELEASE -\n";
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  EXPECT_FALSE(g.engine.errors.dialog_shown) << g.engine.errors.message;
}

TEST(MidiPlay, AMissingFileIs104060AndAMissingPluginIsSilent) {
  SoundGame g;
  ASSERT_TRUE(g.start("int after\n",
                      "MIDI_PLAY file=\"bgm\\\\theme.mid\", play=1\n"
                      "after = 1\n"
                      "MIDI_PLAY file=\"bgm\\\\none.mid\", play=1\n",
                      {{"bgm/theme.mid", "MThd"}}));
  load_midi(g.engine);  // no mvmid.so beside the test
  g.frames(3);
  EXPECT_EQ(g.integer("after"), 1);
  // 104060 is a built-in text: "[name] does not exist", and the game stops.
  EXPECT_NE(g.engine.errors.message.find("[bgm\\none.mid]"), std::string::npos);
  EXPECT_TRUE(g.engine.flags.halted);
}

TEST(MidiPlay, ThePluginIsLookedForBesideTheExecutableThenInTheGameThenInstalled) {
  SoundGame g;
  ASSERT_TRUE(g.start("", "", {}));
  const std::filesystem::path exe = g.game.run.t.dir / "bin";
  std::filesystem::create_directories(exe);
  g.engine.paths.executable_path = (exe / "morvel").string();
  const std::vector<std::string> places = midi_plugin_places(g.engine);
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0], exe.string() + "/mvmid.so");
  EXPECT_EQ(places[1], g.engine.paths.executable_folder + "mvmid.so");  // the game's folder
  EXPECT_EQ(places[2].front(), '/');
  EXPECT_EQ(std::filesystem::path(places[2]).parent_path().filename(), "morvel");

  std::filesystem::copy_file(MORVEL_MIDI_PROBE, places[1]);
  load_midi(g.engine);
  EXPECT_EQ(g.engine.sound->midi.path, places[1]);
  EXPECT_NE(g.engine.sound->midi.load, nullptr);
  std::filesystem::copy_file(MORVEL_MIDI_PROBE, places[0]);
  load_midi(g.engine);
  EXPECT_EQ(g.engine.sound->midi.path, places[0]);
  // The probe cannot render: it stays out of the mixer.
  EXPECT_EQ(g.engine.sound->midi_voice, -1);
}

}  // namespace
}  // namespace mv::sound::test
