// Sound objects end to end on the headless device: compiled scripts drive SOUND_SET, SOUND_GET
// and SOUND_DELETE, the sound thread's passes run on the virtual clock, and the mixed output is
// checked sample by sample.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "platform/headless/headless.h"
#include "sound/sound_game.h"
#include "sound/sound_playback.h"
#include "script/script_state.h"
#include "script/system_variables.h"
#include "sound/sound_startup.h"
#include "sound/sound_state.h"
#include "support/test_engine.h"
#include "sound/sound_thread.h"
#include "ui/ui_state.h"
#include "vorbis_writer.h"

namespace mv::sound::test {
namespace {

// At 48 frames per millisecond this is 500 ms. It runs past the 20000 frames after which
// ramp_sample repeats, so frames 20000 to 23999 carry the same values as frames 0 to 3999.
constexpr int kToneFrames = 24000;  // half a second at 48 kHz

// The two files can be told apart by sample value: the ramp stays at 1000 or above, while the 100
// ms second file holds a constant 77. Neither contains a zero, so a zero in the captured output
// means that nothing was playing.
std::vector<std::pair<std::string, std::string>> tone_files() {
  return {{"se/tone.wav", tone_wav(kToneFrames, ramp_sample)},
          {"se/other.wav", tone_wav(4800, [](int, int) { return int16_t{77}; })}};
}

// 256 is the neutral setting of all three conversions: no attenuation, centre pan and the file's
// own rate.
TEST(SoundLevels, DeviceValuesOfLevelPanAndFrequency) {
  // Each halving of the level costs 1204, so level 1, eight halvings below 256, lands on 8 * 1204
  // = 9632. Level 0 has no logarithm and takes the floor of -10000.
  const struct {
    int32_t level;
    int32_t attenuation;
  } levels[] = {{256, 0}, {128, -1204}, {64, -2408}, {1, -9632}, {0, -10000}};
  for (const auto& c : levels) {
    EXPECT_EQ(level_attenuation(c.level), c.attenuation) << c.level;
  }
  // The pan is the level curve mirrored around 256: 128 and 384 differ in sign alone, and the two
  // ends reach the full 10000. Values outside 0 to 512, here 600 and -1, fall back to the centre
  // rather than to the nearer end.
  const struct {
    int32_t pan;
    int32_t device;
  } pans[] = {{0, -10000}, {128, -1204}, {256, 0}, {384, 1204}, {512, 10000}, {600, 0}, {-1, 0}};
  for (const auto& c : pans) {
    EXPECT_EQ(device_pan(c.pan), c.device) << c.pan;
  }
  // The rate runs linearly from half to one and a half times the file's own: 128 gives 44100 *
  // (256 + 128) / 512 = 33075. An out-of-range 700 leaves the rate as it was instead of being
  // clamped to 66150.
  const struct {
    int32_t frequency;
    uint32_t hz;
  } rates[] = {{0, 22050}, {256, 44100}, {512, 66150}, {128, 33075}, {700, 44100}};
  for (const auto& c : rates) {
    EXPECT_EQ(device_frequency(44100, c.frequency), c.hz) << c.frequency;
  }
}

// Both configurations go through the same open and release, so the run with 0 also shows that
// releasing is accepted when no device was opened.
TEST(SoundStartUp, TheDeviceOpensWhenTheConfigurationAsksForSound) {
  for (const uint8_t requested : {0, 1}) {
    mv::test::TestEngine t;
    t.engine.script->config.sound_requested = requested;
    open_sound_device(t.engine, "");
    EXPECT_EQ(t.engine.sound->available, requested == 1);
    EXPECT_EQ(t.engine.platform.audio != nullptr, requested == 1);
    EXPECT_EQ(read_system_number(t.engine, 4, 0), requested);  // sound_available
    release_sound_device(t.engine);
    EXPECT_EQ(t.engine.platform.audio, nullptr);
  }
}

// The loop point applies from the second play on: the first play covers all 500 ms, the second
// starts at 200 ms and adds 300 ms. The whole lasts 800 ms, well inside the 120 frames of 16 ms
// (1920 ms) that the script waits.
TEST(SoundObjects, PlaysRequestedTwoAreHeardTwiceTheSecondFromTheLoopBack) {
  SoundGame g;
  ASSERT_TRUE(g.start("int playing\nint played\n",
                      "SOUND_SET path=\"se\", file=\"se\\\\tone\", plays=2, loop=200, play=1\n"
                      "WAIT frames=120\n"
                      "SOUND_GET path=\"se\", playing=1, result=playing\n"
                      "SOUND_GET path=\"se\", played=1, result=played\n",
                      tone_files()));
  g.frames(130);
  EXPECT_EQ(g.integer("playing"), 0);
  EXPECT_EQ(g.integer("played"), 2);
  // The capture is interleaved stereo, so frame n has its left sample at index n * 2. Positions
  // are counted from the first audible frame, because the start depends on when the sound pass
  // serves the request.
  const std::vector<int16_t>& c = g.captured();
  const int64_t s = g.first_sound();
  ASSERT_GE(s, 0);
  for (int i = 0; i < kToneFrames; ++i) {
    ASSERT_EQ(c[static_cast<size_t>(s + i) * 2], ramp_sample(i, 0)) << i;
  }
  // Loop frame 9600 (200 * 48) must follow directly on the last frame of the first play, so a gap
  // or a repeated sample at the seam fails here.
  for (int i = 9600; i < kToneFrames; ++i) {  // 200 ms in
    ASSERT_EQ(c[static_cast<size_t>(s + kToneFrames + i - 9600) * 2], ramp_sample(i, 0)) << i;
  }
  // The second play is 24000 - 9600 = 14400 frames long, and anything audible after it would mean
  // a third play.
  EXPECT_EQ(g.first_sound(s + kToneFrames + 14400), -1);  // then nothing
}

// Two plays take 1000 ms and each wait lasts 1440 ms, so the second SOUND_SET meets a sound that
// has already finished. The final count is 2 and not 4, which shows that the play counter starts
// over, while the file and the number of plays are kept from the first command.
TEST(SoundObjects, PlayedAgainAfterItsPlaysItPlaysThemAgain) {
  SoundGame g;
  ASSERT_TRUE(g.start("int playing\nint played\n",
                      "SOUND_SET path=\"se\", file=\"se\\\\tone\", plays=2, play=1\n"
                      "WAIT frames=90\n"
                      "SOUND_SET path=\"se\", play=1\n"
                      "WAIT frames=90\n"
                      "SOUND_GET path=\"se\", playing=1, result=playing\n"
                      "SOUND_GET path=\"se\", played=1, result=played\n",
                      tone_files()));
  g.frames(190);
  EXPECT_EQ(g.integer("playing"), 0);
  EXPECT_EQ(g.integer("played"), 2);
}

// Loading without play=1 is enough for the length to be known, and a loop end of 99999 ms is cut
// to that length of 500 ms.
TEST(SoundObjects, LoopEndIsClampedAndANeverPlayedSoundIsAtZero) {
  SoundGame g;
  ASSERT_TRUE(g.start("int loop_end\nint position\nint length\nint loaded\n",
                      "SOUND_SET path=\"se\", file=\"se\\\\tone\", loop_end=99999\n"
                      "SOUND_GET path=\"se\", loop_end=1, result=loop_end\n"
                      "SOUND_GET path=\"se\", position=1, result=position\n"
                      "SOUND_GET path=\"se\", length=1, result=length\n"
                      "SOUND_GET path=\"se\", loaded=1, result=loaded\n",
                      tone_files()));
  g.frames(5);
  EXPECT_EQ(g.integer("length"), 500);
  EXPECT_EQ(g.integer("loop_end"), 500);
  EXPECT_EQ(g.integer("position"), 0);
  EXPECT_EQ(g.integer("loaded"), 1);
  EXPECT_EQ(g.first_sound(), -1);
}

// The fade is 2000 ms long and is interrupted after about 80 ms, so the sound is still running
// when play=1 arrives. Had it carried on, its position would be past 400 ms; a restart two frames
// earlier leaves it near 32 ms, hence the limit of 80.
TEST(SoundObjects, PlayingAFadingOutSoundRestartsItFromTheBeginning) {
  SoundGame g;
  ASSERT_TRUE(g.start("int position\nint playing\n",
                      "SOUND_SET path=\"se\", file=\"se\\\\tone\", play=1\n"
                      "WAIT frames=20\n"
                      "SOUND_SET path=\"se\", play=0, fade=2000\n"
                      "WAIT frames=5\n"
                      "SOUND_SET path=\"se\", play=1\n"
                      "WAIT frames=2\n"
                      "SOUND_GET path=\"se\", position=1, result=position\n"
                      "SOUND_GET path=\"se\", playing=1, result=playing\n",
                      tone_files()));
  g.frames(40);
  EXPECT_EQ(g.integer("playing"), 1);
  EXPECT_LT(g.integer("position"), 80);
  EXPECT_GE(g.integer("position"), 0);
}

// Giving a new file to a playing sound stops it, and the new file does not inherit the playing
// state. The reported name carries the extension that was found, although the script left it out.
TEST(SoundObjects, ANewFileOnAPlayingSoundIsLoadedAndStaysSilent) {
  SoundGame g;
  ASSERT_TRUE(g.start("int playing\nint loaded\ntext file\n",
                      "SOUND_SET path=\"se\", file=\"se\\\\tone\", play=1, plays=0\n"
                      "WAIT frames=10\n"
                      "SOUND_SET path=\"se\", file=\"se\\\\other\"\n"
                      "SOUND_GET path=\"se\", playing=1, result=playing\n"
                      "SOUND_GET path=\"se\", loaded=1, result=loaded\n"
                      "SOUND_GET path=\"se\", file=1, result=file\n",
                      tone_files()));
  g.frames(30);
  EXPECT_EQ(g.integer("playing"), 0);
  EXPECT_EQ(g.integer("loaded"), 1);
  EXPECT_EQ(g.game.text("file"), "se\\other.wav");
  // Nothing of the second file is heard.
  for (size_t i = 0; i < g.captured().size(); i += 2) {
    // 77 occurs in the second file alone, as the ramp starts at 1000.
    ASSERT_NE(g.captured()[i], 77) << i;
  }
}

// A child is held by its own pause or by its group's. Clearing pause on the child while the group
// is still paused must not move it, so p2 equals p1. The two playing stretches add up to about 320
// ms of the 500 ms tone, so the sound cannot end before p3 is read.
TEST(SoundObjects, PausingAGroupHoldsItsChildrenUntilTheGroupResumes) {
  SoundGame g;
  ASSERT_TRUE(g.start("int p1\nint p2\nint p3\n",
                      "SOUND_SET path=\"music/\", level=256\n"
                      "SOUND_SET path=\"music/a\", file=\"se\\\\tone\", play=1\n"
                      "WAIT frames=10\n"
                      "SOUND_SET path=\"music/\", pause=1\n"
                      "SOUND_GET path=\"music/a\", position=1, result=p1\n"
                      "SOUND_SET path=\"music/a\", pause=0\n"
                      "WAIT frames=10\n"
                      "SOUND_GET path=\"music/a\", position=1, result=p2\n"
                      "SOUND_SET path=\"music/\", pause=0\n"
                      "WAIT frames=10\n"
                      "SOUND_GET path=\"music/a\", position=1, result=p3\n",
                      tone_files()));
  g.frames(40);
  EXPECT_GT(g.integer("p1"), 100);
  EXPECT_EQ(g.integer("p2"), g.integer("p1"));
  EXPECT_GT(g.integer("p3"), g.integer("p1") + 100);
}

// Reading the values back is not enough, since the device could have lost the loop on resume; the
// captured output is therefore searched for the jump itself.
TEST(SoundObjects, LoopBackAndLoopEndSurviveAPauseAndResume) {
  SoundGame g;
  ASSERT_TRUE(g.start("int loop\nint loop_end\n",
                      "SOUND_SET path=\"se\", file=\"se\\\\tone\", loop=300, loop_end=400, play=1\n"
                      "WAIT frames=5\n"
                      "SOUND_SET path=\"se\", pause=1\n"
                      "WAIT frames=5\n"
                      "SOUND_SET path=\"se\", pause=0\n"
                      "SOUND_GET path=\"se\", loop=1, result=loop\n"
                      "SOUND_GET path=\"se\", loop_end=1, result=loop_end\n",
                      tone_files()));
  g.frames(60);
  EXPECT_EQ(g.integer("loop"), 300);
  EXPECT_EQ(g.integer("loop_end"), 400);
  // After the resume the song still loops from 300 ms to 400 ms.
  const std::vector<int16_t>& c = g.captured();
  // 12 frames of 16 ms make 9216 audio frames. The script resumes after two waits of 5 frames, so
  // the search begins behind that point.
  const int64_t resumed_at = 48 * 16 * 12;  // after the pause and resume, in frames
  bool found_loop_back = false;
  for (int64_t n = resumed_at; n + 1 < static_cast<int64_t>(c.size() / 2); ++n) {
    // 400 ms is frame 19200 and 300 ms is frame 14400, so a loop back puts frame 19199 (value
    // 20199) right before frame 14400 (value 15400). Within the unlooped ramp these two values are
    // never neighbours.
    if (c[static_cast<size_t>(n) * 2] == ramp_sample(19199, 0) &&
        c[static_cast<size_t>(n + 1) * 2] == ramp_sample(14400, 0)) {
      found_loop_back = true;
    }
  }
  EXPECT_TRUE(found_loop_back);
}

// The child keeps playing while it is inaudible, which separates enabled=0 from pause and from
// play=0. The test spans 22 frames, or 352 ms, so the 500 ms tone cannot have run out and
// playing=1 is meaningful.
TEST(SoundObjects, DisablingAGroupSilencesItsChildrenWithoutStoppingThem) {
  SoundGame g;
  ASSERT_TRUE(g.start("int playing\n",
                      "SOUND_SET path=\"music/\", level=256\n"
                      "SOUND_SET path=\"music/a\", file=\"se\\\\tone\", play=1\n"
                      "WAIT frames=10\n"
                      "SOUND_SET path=\"music/\", enabled=0\n"
                      "WAIT frames=10\n"
                      "SOUND_GET path=\"music/a\", playing=1, result=playing\n",
                      tone_files()));
  g.frames(12);
  // The extra 1920 audio frames are 40 ms, which leaves out sound already mixed before the command
  // took effect.
  const size_t muted_from = g.captured().size() / 2 + 48 * 40;  // a pass after the command
  g.frames(10);
  EXPECT_EQ(g.integer("playing"), 1);
  EXPECT_GE(g.first_sound(), 0);
  EXPECT_EQ(g.first_sound(static_cast<int64_t>(muted_from)), -1);
}

// The window's active flag is switched by hand, and a few frames are run after each switch so that
// the passes notice it. No script command takes part in the pause or the resume.
TEST(SoundObjects, FocusMutePausesEverySoundAndResumesFromTheHeardPosition) {
  SoundGame g;
  ASSERT_TRUE(g.start("", "SOUND_SET path=\"se\", file=\"se\\\\tone\", play=1\n", tone_files()));
  // With this at 0 the game reacts to an inactive window, which the test depends on.
  g.engine.frame_clock.keep_running_when_inactive = 0;
  g.engine.ui->windows.records[0].active = 1;
  g.frames(10);
  g.engine.ui->windows.records[0].active = 0;
  g.frames(3);
  SoundObject* o = g.object("S0/se");
  ASSERT_NE(o, nullptr);
  EXPECT_NE(o->pause_stamp, 0u);
  EXPECT_TRUE(g.engine.sound->focus_mute);
  // Integer division drops the part of a millisecond, so the expected sample is computed from the
  // whole value: 170 ms would mean frame 170 * 48 = 8160 and sample 9160.
  const int64_t heard = o->bytes_played * 1000 / o->byte_rate;
  const size_t paused_at = g.captured().size() / 2;
  g.frames(20);
  EXPECT_EQ(g.first_sound(static_cast<int64_t>(paused_at)), -1);  // nothing while inactive
  g.engine.ui->windows.records[0].active = 1;
  g.frames(3);
  EXPECT_EQ(o->pause_stamp, 0u);
  const int64_t resumed = g.first_sound(static_cast<int64_t>(paused_at));
  ASSERT_GE(resumed, 0);
  // The first sample heard again is the one at the heard position (whole milliseconds).
  EXPECT_EQ(g.captured()[static_cast<size_t>(resumed) * 2], ramp_sample(static_cast<int>(heard * 48), 0));
}

// This shape captures nothing, so the checks rest on what the script reads back. Time is real
// here: 20 frames sleep for about 320 ms.
TEST(SoundThread, OnTheSdlBackendARealThreadServesTheRequests) {
  SoundGame g(true);
  ASSERT_TRUE(g.start("int playing\nint position\n",
                      "SOUND_SET path=\"se\", file=\"se\\\\tone\", play=1, plays=0\n"
                      "WAIT frames=15\n"
                      "SOUND_GET path=\"se\", playing=1, result=playing\n"
                      "SOUND_GET path=\"se\", position=1, result=position\n",
                      tone_files()));
  EXPECT_TRUE(g.engine.sound->thread.joinable());
  g.frames(20);
  EXPECT_EQ(g.integer("playing"), 1);
  EXPECT_GT(g.integer("position"), 0);
}

TEST(SoundRing, TheTwoHundredFiftySixthRequestIsDroppedWith110200) {
  SoundGame g;
  ASSERT_TRUE(g.start("", "SOUND_SET path=\"se\", file=\"se\\\\tone\"\n", tone_files()));
  // Lets the requests from the script be served first, so that the count below starts from an
  // empty ring.
  g.frames(2);
  Node* node = g.engine.trees.sound.root->first_child;
  int last = -1;
  {
    EngineLockGuard lock(g.engine.lock);  // no pass serves anything meanwhile
    for (int i = 0; i < 255; ++i) {
      last = queue_request(g.engine, node, Request::Check, 0);
      ASSERT_GE(last, 0) << i;
    }
    // 255 pending requests fit and the next one is refused with -1. The refusal is reported as an
    // error but does not halt the engine.
    EXPECT_EQ(queue_request(g.engine, node, Request::Check, 0), -1);
  }
  EXPECT_TRUE(g.game.run.reported(110200)) << g.engine.errors.message;
  EXPECT_FALSE(g.engine.flags.halted) << g.engine.errors.message;
  // The lock has to be released before this wait, since no request is served while it is held.
  // Equal indexes afterwards mean that the ring is empty.
  wait_until_served(g.engine, last);
  EXPECT_EQ(g.engine.sound->read_index, g.engine.sound->write_index);
}

// The children are in different states when the group goes, one playing and one merely loaded.
// Asking for a deleted child is not an error for the script and reads as loaded=0.
TEST(SoundObjects, DeletingAGroupUnloadsAndRemovesEveryChild) {
  SoundGame g;
  ASSERT_TRUE(g.start("int loaded\n",
                      "SOUND_SET path=\"music/\", level=256\n"
                      "SOUND_SET path=\"music/a\", file=\"se\\\\tone\", play=1\n"
                      "SOUND_SET path=\"music/b\", file=\"se\\\\other\"\n"
                      "WAIT frames=5\n"
                      "SOUND_DELETE path=\"music/\"\n"
                      "SOUND_GET path=\"music/a\", loaded=1, result=loaded\n",
                      tone_files()));
  g.frames(10);
  EXPECT_EQ(g.integer("loaded"), 0);
  EXPECT_EQ(g.object("S0/music"), nullptr);
}

// Two complete Vorbis streams joined end to end form a chained OGG. Playing it must halt the
// engine with a dialog, not play the first song and stop.
TEST(SoundObjects, AChainedOggStopsSoundWithItsOwnMessage) {
  const std::vector<int16_t> pcm = mv::tone::render_notes({{440, 200}}, 2, 44100, 0.3);
  std::vector<uint8_t> chained = mv::tone::encode_vorbis(pcm, 2, 44100, 0.1f, 1);
  const std::vector<uint8_t> second = mv::tone::encode_vorbis(pcm, 2, 44100, 0.1f, 2);
  chained.insert(chained.end(), second.begin(), second.end());
  SoundGame g;
  ASSERT_TRUE(g.start("", "SOUND_SET path=\"bgm\", file=\"bgm\\\\song.ogg\", play=1\n",
                      {{"bgm/song.ogg", std::string(chained.begin(), chained.end())}}));
  g.frames(5);
  EXPECT_TRUE(g.engine.flags.halted);
  auto* dialogs = static_cast<platform::HeadlessDialogs*>(g.engine.platform.dialogs.get());
  ASSERT_FALSE(dialogs->records.empty());
  EXPECT_EQ(dialogs->records.back().caption, "DEBUG Message");
  // 複数曲連結OGGには対応していません。
  EXPECT_EQ(dialogs->records.back().text.substr(0, 4), "\x95\xA1\x90\x94");
}

// No number of plays is given, and the 100 frames waited (1600 ms) exceed two lengths of the 600
// ms song. A position below 600 together with sound in the last 4800 audio frames (100 ms) shows
// that it wrapped around.
TEST(SoundObjects, AnOggSongLoopsOnTheDevice) {
  const std::vector<int16_t> pcm = mv::tone::render_notes({{440, 300}, {660, 300}}, 2, 48000, 0.3);
  const std::vector<uint8_t> ogg = mv::tone::encode_vorbis(pcm, 2, 48000, 0.3f);
  SoundGame g;
  ASSERT_TRUE(g.start("int length\nint position\n",
                      "SOUND_SET path=\"bgm\", file=\"bgm\\\\song\", play=1\n"
                      "SOUND_GET path=\"bgm\", length=1, result=length\n"
                      "WAIT frames=100\n"
                      "SOUND_GET path=\"bgm\", position=1, result=position\n",
                      {{"bgm/song.ogg", std::string(ogg.begin(), ogg.end())}}));
  g.frames(110);
  EXPECT_EQ(g.integer("length"), 600);
  EXPECT_GE(g.integer("position"), 0);
  EXPECT_LT(g.integer("position"), 600);
  EXPECT_FALSE(g.engine.flags.halted) << g.engine.errors.message;
  EXPECT_GE(g.first_sound(static_cast<int64_t>(g.captured().size() / 2) - 4800), 0);  // still heard
}

}  // namespace
}  // namespace mv::sound::test
