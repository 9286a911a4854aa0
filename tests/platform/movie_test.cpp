// Movies decoded through FFmpeg and played against a virtual clock: what is shown and heard, the
// end, and movies that are damaged or no movies at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/headless/headless.h"
#include "platform/movie/movie_decoder.h"
#include "platform/movie/movie_player.h"

namespace mv::platform {
namespace {

std::string movie(const char* name) { return std::string(MORVEL_TEST_MOVIES) + "/" + name; }

std::vector<uint8_t> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test movie's colour in a BGRA pixel: 0 red, 1 green, 2 blue, 3 white, -1 none of them.
int colour_of(const uint8_t* bgra) {
  const int b = bgra[0], g = bgra[1], r = bgra[2];
  auto near = [](int v, int want) { return std::abs(v - want) < 48; };
  if (near(r, 255) && near(g, 0) && near(b, 0)) return 0;
  if (near(r, 0) && near(g, 255) && near(b, 0)) return 1;
  if (near(r, 0) && near(g, 0) && near(b, 255)) return 2;
  if (near(r, 255) && near(g, 255) && near(b, 255)) return 3;
  return -1;
}

TEST(MovieDecoder, GivesTimedPicturesAtTheShownSizeAndTheToneAtTheMixerRate) {
  std::string error;
  auto d = MovieDecoder::open_file(movie("clip.avi"), {80, 60, 44100, 1}, error);
  ASSERT_TRUE(d) << error;
  EXPECT_TRUE(d->has_video());
  EXPECT_TRUE(d->has_audio());
  EXPECT_EQ(d->source_width(), 160);
  MovieChunk c;
  int frames = 0;
  size_t samples = 0;
  int16_t peak = 0;
  double last_time = -1;
  while (d->next(c)) {
    if (c.kind == MovieChunk::Kind::Audio) {
      samples += c.samples.size() / 2;
      for (int16_t s : c.samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
      continue;
    }
    ASSERT_EQ(c.pixels.size(), 80u * 60 * 4);
    EXPECT_GT(c.time_ms, last_time);
    last_time = c.time_ms;
    // The first second is red, the second green.
    EXPECT_EQ(colour_of(&c.pixels[(30 * 80 + 40) * 4]), c.time_ms < 1000 ? 0 : 1) << c.time_ms;
    EXPECT_NEAR(c.duration_ms, 40, 0.01);
    frames++;
  }
  EXPECT_EQ(frames, 50);
  EXPECT_NEAR(static_cast<double>(samples), 2 * 44100, 2048);
  EXPECT_NEAR(peak, 8000, 200);
}

// Bytes that are no movie, or a damaged one: a reported error or a clean end, never a crash.
TEST(MovieDecoder, RefusesOrEndsCleanlyOnBadInput) {
  const std::vector<uint8_t> clip = bytes_of(movie("clip.avi"));
  ASSERT_GT(clip.size(), 1000u);
  const std::string huge = "YUV4MPEG2 W16000 H16000 F25:1 Ip A1:1 C420jpeg\nFRAME\n" +
                           std::string(4096, '\x10');
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool opens;
    const char* error;  // part of the reason when it does not open
  } cases[] = {
      {"empty", {}, false, "not a movie"},
      {"text", std::vector<uint8_t>(100, 'a'), false, "not a movie"},
      {"16000 x 16000", std::vector<uint8_t>(huge.begin(), huge.end()), false, "16000 x 16000"},
      {"truncated", std::vector<uint8_t>(clip.begin(), clip.begin() + clip.size() / 3), true, ""},
      {"header only", std::vector<uint8_t>(clip.begin(), clip.begin() + 600), false, ""},
  };
  for (const auto& c : cases) {
    std::string error;
    auto d = MovieDecoder::open_memory(c.bytes, {64, 48, 48000, 1}, error);
    if (!c.opens) {
      EXPECT_FALSE(d) << c.name;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
      continue;
    }
    ASSERT_TRUE(d) << c.name << ": " << error;
    MovieChunk chunk;
    int video = 0;
    int steps = 0;
    while (d->next(chunk) && ++steps < 10000) {
      video += chunk.kind == MovieChunk::Kind::Video ? 1 : 0;
    }
    EXPECT_LT(steps, 10000) << c.name;
    EXPECT_GT(video, 0) << c.name;
    EXPECT_LT(video, 50) << c.name;
  }
}

TEST(MovieDecoder, RefusesAShownSizeBeyondTheLimit) {
  std::string error;
  EXPECT_FALSE(MovieDecoder::open_file(movie("clip.avi"), {kMovieMaxShownSide + 1, 10, 48000, 1},
                                       error));
  EXPECT_NE(error.find("cannot be shown"), std::string::npos) << error;
}

struct Playback {
  int shown_at_500 = -1;   // colour of the frame shown at 500 ms
  int shown_at_1500 = -1;
  uint32_t ended_at = 0;   // ms of the first advance that saw the end
  std::vector<int16_t> heard;
};

// Plays a movie on a fresh virtual clock and headless device in 16 ms steps.
Playback play(const char* name, int32_t volume = 0) {
  HeadlessClock clock(false, 1000);
  HeadlessAudioDevice device(clock, "", true);
  std::string error;
  auto player = MoviePlayer::open(movie(name), {40, 30, 48000, 0}, &device, error);
  EXPECT_TRUE(player) << error;
  Playback r;
  if (!player) return r;
  player->set_volume(volume);
  player->start(clock.now_ms());
  for (uint32_t t = 0; t < 4000 && !player->ended(); t += 16) {
    player->advance(clock.now_ms());
    const MovieChunk& f = player->frame();
    const int colour = f.pixels.empty() ? -1 : colour_of(&f.pixels[(15 * 40 + 20) * 4]);
    if (t == 496) r.shown_at_500 = colour;
    if (t == 1504) r.shown_at_1500 = colour;
    if (player->ended()) r.ended_at = t;
    clock.advance(16);
  }
  device.catch_up();
  r.heard = device.captured();
  return r;
}

int16_t peak(const std::vector<int16_t>& s) {
  int16_t p = 0;
  for (int16_t v : s) p = std::max<int16_t>(p, static_cast<int16_t>(std::abs(v)));
  return p;
}

TEST(MoviePlayer, ShowsAndSoundsByTheClockAloneAndEnds) {
  const Playback a = play("clip.avi");
  EXPECT_EQ(a.shown_at_500, 0);
  EXPECT_EQ(a.shown_at_1500, 1);
  EXPECT_GE(a.ended_at, 2000u);
  EXPECT_LT(a.ended_at, 2100u);
  EXPECT_NEAR(peak(a.heard), 8000, 200);
  // A second run hears and sees exactly the same, however the decoding thread was scheduled.
  const Playback b = play("clip.avi");
  EXPECT_EQ(a.heard, b.heard);
  EXPECT_EQ(a.ended_at, b.ended_at);
  // -12.04 dB: a quarter of the amplitude.
  const Playback quiet = play("clip.avi", -1204);
  EXPECT_NEAR(peak(quiet.heard), 2000, 100);
}

TEST(MoviePlayer, MoviesWithoutPictureOrSoundPlayToTheirEnd) {
  const Playback silent = play("silent.avi");
  EXPECT_EQ(silent.shown_at_500, 0);
  EXPECT_EQ(peak(silent.heard), 0);
  EXPECT_GE(silent.ended_at, 2000u);
  EXPECT_LT(silent.ended_at, 2100u);
  const Playback tone = play("tone_only.avi");
  EXPECT_EQ(tone.shown_at_500, -1);
  EXPECT_NEAR(peak(tone.heard), 8000, 200);
  EXPECT_GE(tone.ended_at, 2000u);
  EXPECT_LT(tone.ended_at, 2300u);
}

}  // namespace
}  // namespace mv::platform
