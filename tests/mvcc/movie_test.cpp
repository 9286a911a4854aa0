// Movies played by compiled games: over the main window's picture in the rectangle the commands
// give, heard at the movie volume, and drawing back once the movie ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "compiled_game.h"
#include "core/engine.h"
#include "graphics/picture.h"
#include "graphics/picture_fixtures.h"  // tests/graphics
#include "shell/command_line.h"
#include "shell/run.h"
#include "sound/movie_playback.h"
#include "sound/movie_state.h"
#include "ui/ui_state.h"

namespace mv::test {
namespace {

// A file that can't be opened gives an empty string, so a missing dump or recording shows up in
// the caller's checks.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string clip() { return file_bytes(std::string(MORVEL_TEST_MOVIES) + "/clip.avi"); }

// `p` is blue, green, red, alpha.
::testing::AssertionResult near_colour(const std::array<uint8_t, 4>& p, int r, int g, int b) {
  // The limit is strict on each channel: against an expected 255, 208 passes and 207 fails. Alpha
  // is not compared.
  if (std::abs(p[2] - r) < 48 && std::abs(p[1] - g) < 48 && std::abs(p[0] - b) < 48) {
    return ::testing::AssertionSuccess();
  }
  // The bytes are widened to int so that the message prints numbers instead of characters.
  return ::testing::AssertionFailure() << "red, green, blue " << int{p[2]} << ", " << int{p[1]}
                                       << ", " << int{p[0]};
}

// The whole program: compiled, run headless with its frames dumped and its sound captured.
TEST(MovieRun, PlaysInTheRectangleHeardAtTheVolumeAndDrawingResumesAtTheEnd) {
  // This object only compiles the script. The run itself is run_engine's, working on the folder of
  // the TestEngine below.
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("int playing = 1\n", R"(MOVIE_PLAY file="Movie/Clip.avi", left=40, top=30, width=100, height=80
MOVIE_PLAY width+=100, volume=128, play=1
while playing {
  WAIT frames=1
  MOVIE_GET playing=1, result=playing
}
GRAPHIC_SET path="after", file="cg\\blue", order=1, visible=1
WAIT frames=1000
)"))) << g.messages();
  TestEngine t;
  // Compiled file names use backslashes, which become slashes here so that the files land in real
  // subfolders of the game folder.
  for (const mvcc::CompiledFile& f : g.result.files) {
    std::string path = f.name;
    std::replace(path.begin(), path.end(), '\\', '/');
    t.write_file(path, std::string(f.bytes.begin(), f.bytes.end()));
  }
  // The script asks for Movie/Clip.avi, so the movie is found only if the lookup ignores case.
  t.write_file("movie/clip.avi", clip());
  // A 24-bit bitmap stores blue, green, red, so {200, 0, 0} is a blue of 200. The size of 8 by 8
  // leaves most of the window uncovered for the checks at the end.
  BmpSpec blue{.width = 8, .height = 8, .bit_count = 24};
  blue.rows.assign(8, Bytes());
  for (Bytes& row : blue.rows) {
    for (int x = 0; x < 8; x++) row.insert(row.end(), {200, 0, 0});
  }
  const Bytes bmp = make_bmp(blue);
  t.write_file("cg/blue.bmp", std::string(bmp.begin(), bmp.end()));

  RunOptions options;
  options.headless = true;
  options.game_dir = t.dir.string();
  options.frames = 200;  // the movie lasts 2 s, 125 frames of 16 ms
  const std::string playing = (t.dir / "playing.png").string();
  const std::string later = (t.dir / "later.png").string();
  const std::string after = (t.dir / "after.png").string();
  // Frame 20 is at 0.32 s, in the movie's first second, and frame 90 at 1.44 s, in its second. The
  // run of 200 frames lasts 3.2 s, well past the movie's end, and the -1 entry supplies the
  // picture used for the checks after it.
  options.dumps = {{20, playing}, {90, later}, {-1, after}};
  options.capture_audio = (t.dir / "heard.wav").string();
  ASSERT_EQ(run_engine(options), 0);

  // A picture that fails to decode records a failure and yields zeros, so no pixel is read from an
  // empty buffer.
  auto pixel = [&](const std::string& png, int32_t x, int32_t y) {
    const std::string s = file_bytes(png);
    const Bytes bytes(s.begin(), s.end());
    Picture p;
    EXPECT_EQ(decode_png(t.engine, bytes, png, p), 0) << png;
    return p.pixels.empty() ? std::array<uint8_t, 4>{} : pixel_at(p, x, y);
  };
  // Red is the movie's first second; the rectangle is 200 wide after the +100.
  EXPECT_TRUE(near_colour(pixel(playing, 45, 35), 255, 0, 0));
  // The rectangle covers x from 40 to 239 and y from 30 to 109. This point lies just inside its
  // far corner, and the next two lie just past its right and bottom edges.
  EXPECT_TRUE(near_colour(pixel(playing, 235, 105), 255, 0, 0));
  EXPECT_TRUE(near_colour(pixel(playing, 245, 35), 0, 0, 0));
  EXPECT_TRUE(near_colour(pixel(playing, 45, 115), 0, 0, 0));
  // 1.4 s on the virtual clock: the second second's green.
  EXPECT_TRUE(near_colour(pixel(later, 45, 35), 0, 255, 0));
  // Once the flag cleared the scene is composed again: the sprite over a black picture.
  EXPECT_TRUE(near_colour(pixel(after, 4, 4), 0, 0, 200));
  // The first point is outside the 8 by 8 sprite. The second was red and then green while the
  // movie played, so black there shows that no movie frame stays behind.
  EXPECT_TRUE(near_colour(pixel(after, 20, 20), 0, 0, 0));
  EXPECT_TRUE(near_colour(pixel(after, 45, 35), 0, 0, 0));

  // Volume 128 is -12.04 dB: a quarter of the tone's 8000.
  const std::string wav = file_bytes(options.capture_audio);
  // A plain WAV header takes 44 bytes, so a longer file holds at least some sound.
  ASSERT_GT(wav.size(), 44u);
  int peak = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    // Samples are 16-bit, low byte first. Each byte goes through uint8_t because a negative char
    // would spread its sign bits over the other half.
    const auto v = static_cast<int16_t>(static_cast<uint8_t>(wav[i]) |
                                        static_cast<uint8_t>(wav[i + 1]) << 8);
    peak = std::max(peak, std::abs(static_cast<int>(v)));
  }
  EXPECT_NEAR(peak, 2000, 150);
}

// Frames with the movie brought up to the clock after each frame's command passes.
void frames(CompiledGame& g, int n) {
  for (int i = 0; i < n; i++) {
    // One frame at a time, because a script polling the playing flag must see it change between
    // passes. A single run(n) would leave the movie's update until after all of them.
    g.run.run(1);
    update_movie(g.run.engine);
  }
}

// A later MOVIE_PLAY changes just the arguments it gives, and += works on the stored value: the
// first play settles the width at the window's, so width+=100 reads back as the window's width
// plus 100.
TEST(MovieCommands, KeepTheRectangleAndVolumeAndTheFlagClearsAtTheEnd) {
  CompiledGame g;
  g.run.t.write_file("movie/clip.avi", clip());
  ASSERT_TRUE(g.compile(game("int w = -1, h = -1, left = -1, vol = -1, p0 = -1, p1 = -1, "
                             "wide = -1, closed = -1, p2 = -1\n",
                             R"(MOVIE_PLAY file="movie/clip.avi", play=1
MOVIE_GET width=1, result=w
MOVIE_GET height=1, result=h
MOVIE_GET playing=1, result=p0
MOVIE_PLAY left=5, width+=100, volume=100
MOVIE_GET left=1, result=left
MOVIE_GET width=1, result=wide
MOVIE_GET volume=1, result=vol
WAIT frames=200
MOVIE_GET playing=1, result=p1
MOVIE_CLOSE
MOVIE_GET volume=1, result=closed
MOVIE_GET playing=1, result=p2
)")))
      << g.messages();
  ASSERT_TRUE(g.start());
  // The first frame runs everything up to the WAIT, so all values read before it can be checked
  // while the movie still plays.
  frames(g, 1);
  const WindowRecord& main = g.run.engine.ui->windows.records[0];
  EXPECT_EQ(g.integer("w"), main.client_width);  // full window without a rectangle
  EXPECT_EQ(g.integer("h"), main.client_height);
  EXPECT_EQ(g.integer("p0"), 1);
  EXPECT_EQ(g.integer("left"), 5);
  EXPECT_EQ(g.integer("wide"), main.client_width + 100);
  EXPECT_EQ(g.integer("vol"), 100);
  // These frames outlast both the 200-frame wait and the 2 s movie, so the commands after the WAIT
  // have run.
  frames(g, 202);
  EXPECT_EQ(g.integer("p1"), 0);  // ended after 2 s
  // After MOVIE_CLOSE the volume reads 256, full volume, and no longer the 100 set earlier.
  EXPECT_EQ(g.integer("closed"), 256);
  EXPECT_EQ(g.integer("p2"), 0);
  EXPECT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
}

// Each case ends with a MOVIE_GET into p, which starts at -1. It stays -1 if the script halted at
// MOVIE_PLAY and becomes 0 if the script went on with nothing playing. The Mci method reports
// nothing for a bad file or an empty name, where the Graph method reports a code.
TEST(MovieCommands, FailuresOfEachMethod) {
  // code 0: nothing reported; a missing file halts with its name in the message.
  const struct {
    const char* name;
    MovieMethod method;
    const char* body;
    int32_t code;
  } cases[] = {
      {"missing file", MovieMethod::Graph, "MOVIE_PLAY file=\"movie/none.avi\", play=1\n", 104060},
      {"empty name", MovieMethod::Graph, "MOVIE_PLAY play=1\n", 101510},
      {"not a movie", MovieMethod::Graph, "MOVIE_PLAY file=\"movie/text.avi\", play=1\n", 101520},
      {"too large", MovieMethod::Graph,
       "MOVIE_PLAY file=\"movie/clip.avi\", width=100000, play=1\n", 101520},
      {"mci not a movie", MovieMethod::Mci, "MOVIE_PLAY file=\"movie/text.avi\", play=1\n", 0},
      {"mci empty name", MovieMethod::Mci, "MOVIE_PLAY play=1\n", 0},
  };
  for (const auto& c : cases) {
    CompiledGame g;
    g.run.t.write_file("movie/clip.avi", clip());
    // This file exists but holds no movie, so its cases fail at opening it and not at finding it.
    g.run.t.write_file("movie/text.avi", "not a movie at all");
    ASSERT_TRUE(g.compile(game("int p = -1\n", std::string(c.body) +
                                                   "MOVIE_GET playing=1, result=p\n")))
        << g.messages();
    ASSERT_TRUE(g.start());
    // The method is chosen before the first frame, since that frame already runs MOVIE_PLAY.
    g.run.engine.movie->method = c.method;
    frames(g, 3);
    const std::string& message = g.run.engine.errors.message;
    if (c.code == 104060) {
      // The message shows the name with a backslash although the script wrote a slash.
      EXPECT_NE(message.find("movie\\none.avi"), std::string::npos) << message;
      EXPECT_EQ(g.integer("p"), -1);  // halted before it
      continue;
    }
    if (c.code != 0) {
      EXPECT_TRUE(g.run.reported(c.code)) << c.name << ": " << message;
    } else {
      EXPECT_TRUE(message.empty()) << c.name << ": " << message;
    }
    EXPECT_EQ(g.integer("p"), 0) << c.name;  // not fatal: the script goes on
    EXPECT_FALSE(g.run.engine.movie->mci_open) << c.name;
  }
}

// With the Mci method the playing flag and the open device are separate states: reaching the end
// clears the first and leaves the second.
TEST(MovieCommands, MciMovieEndsWithTheDeviceStillOpen) {
  CompiledGame g;
  g.run.t.write_file("movie/clip.avi", clip());
  ASSERT_TRUE(g.compile(game("int p = -1\n", "MOVIE_PLAY file=\"movie/clip.avi\", play=1\n"
                                             "WAIT frames=200\n"
                                             "MOVIE_GET playing=1, result=p\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  MovieState& m = *g.run.engine.movie;
  m.method = MovieMethod::Mci;
  frames(g, 1);
  EXPECT_TRUE(m.playing);
  EXPECT_TRUE(m.mci_open);
  // One frame more than the WAIT, so MOVIE_GET runs after the movie's 2 s are over.
  frames(g, 201);
  EXPECT_EQ(g.integer("p"), 0);
  EXPECT_TRUE(m.mci_open);
}

// The graph value is in hundredths of a decibel, 4000 * log10(volume / 256), with the fraction cut
// off: 128 gives -1204 and 1 gives -9632. The mci value is volume * 1000 / 256 rounded down, so 1
// gives 3. Zero has no logarithm and maps to the floor of -10000.
TEST(MovieVolume, ConvertsForEachMethod) {
  const struct {
    int64_t volume;
    int32_t graph;
    int64_t mci;
  } cases[] = {{256, 0, 1000}, {128, -1204, 500}, {64, -2408, 250}, {1, -9632, 3}, {0, -10000, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(graph_attenuation(c.volume), c.graph) << c.volume;
    EXPECT_EQ(mci_volume(c.volume), c.mci) << c.volume;
  }
  // From the mci scale the factor is 2000, not 4000: 500 of 1000 is half the amplitude, -602.
  // Script volume 128 is therefore louder with the Mci method than with the Graph method, where it
  // is a quarter.
  EXPECT_EQ(mci_attenuation(500), -602);
  EXPECT_EQ(mci_attenuation(0), -10000);
}

}  // namespace
}  // namespace mv::test
