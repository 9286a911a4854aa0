// Ten minutes of virtual time with sixteen looping sounds of different lengths: every mixed
// sample is the sum the sounds should give at that moment (no refill came late, no half was
// played twice), and each sound's position stays within one pass of what was heard.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/engine.h"
#include "sound/sound_game.h"
#include "sound/sound_playback.h"
#include "sound/sound_thread.h"

namespace mv::sound::test {
namespace {

constexpr int kSounds = 16;
constexpr int kRate = 48000;
// Ten minutes; a minute in the sanitizer build, where mixing runs twenty times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeconds = 60;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSeconds = 60;
#else
constexpr int kSeconds = 600;
#endif
#else
constexpr int kSeconds = 600;
#endif
constexpr int kPassMs = 20;

int frames_of(int i) { return kRate + 3131 * i; }  // 1.0 to 1.98 seconds: never in step

// A pass ends at the loop end, which is the length in whole milliseconds.
int loop_frames(int i) { return frames_of(i) * 1000 / kRate * kRate / 1000; }

int16_t sample_of(int i, int frame, int channel) {
  return static_cast<int16_t>(((frame * (i + 3) + channel * 17) % 97 - 48) * 10);
}

TEST(SoundSoak, SixteenLoopingSoundsForTenMinutesOfVirtualTime) {
  std::vector<std::pair<std::string, std::string>> files;
  std::string body;
  for (int i = 0; i < kSounds; ++i) {
    const std::string name = "se/s" + std::to_string(i);
    files.push_back({name + ".wav", tone_wav(frames_of(i), [i](int f, int c) {
                       return sample_of(i, f, c);
                     })});
    body += "SOUND_SET path=\"s" + std::to_string(i) + "\", file=\"se\\\\s" + std::to_string(i) +
            "\", plays=0\n";
  }
  SoundGame g;
  ASSERT_TRUE(g.start("", body, files));
  g.frames(2);
  std::vector<int64_t> start(kSounds);
  std::vector<SoundObject*> objects(kSounds);
  for (int i = 0; i < kSounds; ++i) {
    objects[static_cast<size_t>(i)] = g.object("S0/s" + std::to_string(i));
    ASSERT_NE(objects[static_cast<size_t>(i)], nullptr);
    Node* node = nullptr;
    for (Node* n = g.engine.trees.sound.root->first_child->first_child; n; n = n->next_sibling) {
      if (n->name == "s" + std::to_string(i)) node = n;
    }
    wait_until_served(g.engine, queue_request(g.engine, node, Request::Play, 0));
    // The voice started at the moment the pass that served the play had mixed up to.
    start[static_cast<size_t>(i)] = static_cast<int64_t>(g.captured().size() / 2);
  }
  int64_t worst_position_error = 0;
  for (int second = 0; second < kSeconds; ++second) {
    g.frames(1, 1000 - 16);
    g.frames(1, 16);
    const int64_t now = static_cast<int64_t>(g.captured().size() / 2);
    for (int i = 0; i < kSounds; ++i) {
      const SoundObject& o = *objects[static_cast<size_t>(i)];
      ASSERT_EQ(o.state, SoundPhase::Steady) << i;
      const int64_t length_ms = int64_t{loop_frames(i)} * 1000 / kRate;
      const int64_t heard_ms = (now - start[static_cast<size_t>(i)]) * 1000 / kRate;
      const int64_t position = o.bytes_played * 1000 / o.byte_rate;
      int64_t error = std::llabs(heard_ms % length_ms - position);
      error = std::min(error, length_ms - error);  // across a loop
      worst_position_error = std::max(worst_position_error, error);
    }
  }
  EXPECT_LE(worst_position_error, kPassMs + 1);
  ASSERT_FALSE(g.engine.flags.halted);

  const std::vector<int16_t>& c = g.captured();
  const int64_t first = start.back();
  const int64_t end = static_cast<int64_t>(c.size() / 2);
  std::vector<int32_t> expected(static_cast<size_t>(end - first) * 2, 0);
  for (int i = 0; i < kSounds; ++i) {
    const int loop = loop_frames(i);
    int at = static_cast<int>((first - start[static_cast<size_t>(i)]) % loop);
    for (size_t n = 0; n < expected.size(); n += 2) {
      expected[n] += sample_of(i, at, 0);
      expected[n + 1] += sample_of(i, at, 1);
      if (++at == loop) at = 0;
    }
  }
  int64_t wrong = 0;
  for (size_t n = 0; n < expected.size(); ++n) {
    if (c[static_cast<size_t>(first) * 2 + n] != expected[n] && ++wrong < 5) {
      ADD_FAILURE() << "frame " << first + static_cast<int64_t>(n / 2) << " channel " << n % 2
                    << ": " << c[static_cast<size_t>(first) * 2 + n] << " instead of "
                    << expected[n];
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace mv::sound::test
