// A compiled game run headless end to end: the picture behind a full-screen black sprite changes,
// then the black fades out, and the last frame shows the new picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "compiled_game.h"
#include "graphics/picture.h"
#include "graphics/picture_fixtures.h"  // tests/graphics
#include "shell/command_line.h"
#include "shell/run.h"

namespace mv::test {
namespace {

// Every row is the same run of width * 3 bytes in blue, green, red order, so a 64 pixel row has
// 192 bytes. The picture is returned as a string because write_file takes its contents as one.
std::string solid_bmp(int32_t width, int32_t height, std::array<uint8_t, 3> bgr) {
  BmpSpec spec{.width = width, .height = height, .bit_count = 24};
  for (int32_t y = 0; y < height; y++) {
    Bytes row;
    for (int32_t x = 0; x < width; x++) row.insert(row.end(), bgr.begin(), bgr.end());
    spec.rows.push_back(row);
  }
  const Bytes b = make_bmp(spec);
  return std::string(b.begin(), b.end());
}

TEST(CompositionRun, SceneChangedBehindABlackCoverShowsOnceTheCoverFades) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("", R"(GRAPHIC_SET path="scene/", width=64, height=48, order=1, visible=1
GRAPHIC_SET path="scene/bg", file="cg\\night", order=1, visible=1
GRAPHIC_SET path="cover", file="cg\\black", order=2, visible=1
WAIT frames=2
GRAPHIC_SET path="scene/bg", file="cg\\day"
WAIT frames=2
GRAPHIC_SET path="cover", alpha=0
WAIT frames=1000
)"))) << g.messages();
  TestEngine t;  // the scratch game folder
  // Compiled names may hold backslashes, which would be part of the file name on a host that
  // separates folders with '/', so they are turned round before writing.
  for (const mvcc::CompiledFile& f : g.result.files) {
    std::string path = f.name;
    std::replace(path.begin(), path.end(), '\\', '/');
    t.write_file(path, std::string(f.bytes.begin(), f.bytes.end()));
  }
  t.write_file("cg/night.bmp", solid_bmp(64, 48, {80, 20, 10}));
  t.write_file("cg/day.bmp", solid_bmp(64, 48, {40, 200, 250}));
  t.write_file("cg/black.bmp", solid_bmp(64, 48, {0, 0, 0}));

  RunOptions options;
  options.headless = true;
  options.game_dir = t.dir.string();
  // Ten frames end the run inside WAIT frames=1000, long after the cover's alpha became 0.
  options.frames = 10;
  const std::string covered = (t.dir / "covered.png").string();
  const std::string last = (t.dir / "last.png").string();
  // The cover is still opaque at dump 3, because alpha=0 comes only after two waits of two frames
  // each. The key -1 selects the last frame.
  options.dumps = {{3, covered}, {-1, last}};
  ASSERT_EQ(run_engine(options), 0);

  auto pixel = [&](const std::string& png, int32_t x, int32_t y) {
    std::ifstream in(png, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture p;
    EXPECT_EQ(decode_png(t.engine, bytes, png, p), 0) << png;
    // A picture that failed to decode has no pixels to index. The zeros returned instead have
    // alpha 0, so they match neither expectation below.
    return p.pixels.empty() ? std::array<uint8_t, 4>{} : pixel_at(p, x, y);
  };
  EXPECT_EQ(pixel(covered, 10, 10), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(pixel(last, 10, 10), (std::array<uint8_t, 4>{40, 200, 250, 255}));
}

}  // namespace
}  // namespace mv::test
