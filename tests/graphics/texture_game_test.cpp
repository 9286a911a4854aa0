// Whole games with texture objects: the script is compiled with mvcc and run by morvel on the
// headless backend with the Direct3D renderer that the settings program turned on; the dumped
// frame shows the capture layer.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "graphics/picture_fixtures.h"

namespace mv::test {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string png_file(uint32_t width, uint32_t height, std::array<uint8_t, 3> left,
                     std::array<uint8_t, 3> right) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.colour_type = PNG_COLOR_TYPE_RGB;
  for (uint32_t y = 0; y < height; y++) {
    Bytes row;
    for (uint32_t x = 0; x < width; x++) {
      const auto& c = x < width / 2 ? left : right;
      row.insert(row.end(), c.begin(), c.end());
    }
    spec.rows.push_back(row);
  }
  const Bytes b = make_png(spec);
  return std::string(b.begin(), b.end());
}

struct Frame {
  png_uint_32 width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::array<int, 3> at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

bool read_frame(const fs::path& path, Frame& f) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  f.width = image.width;
  f.height = image.height;
  f.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, f.rgb.data(), 0, nullptr) != 0;
}

constexpr char kGame[] = R"(config {
  width = 800
  height = 600
  caption = "texture object"
}

*SYSTEM_START
GRAPHIC_SET path="pic", file="cg\\pic", order=1, visible=1, texture=1, sx=10000, sy=10000
GRAPHIC_SET path="screen/", width=800, height=600, order=2, visible=1, capture=1
repeat 3 {
  GRAPHIC_SET path="pic", tx=40000, ty=30000, ox=40000, oy=30000, roll+=3000, tone=96
  WAIT frames=1
}
while {
  WAIT frames=1
}
END
)";

// A game folder with the picture, the Direct3D renderer on and the engine's shaders; the script
// compiled and run headless for a number of frames. The last frame and the information log.
struct TextureRun {
  fs::path dir;
  Frame frame;
  std::string info;

  explicit TextureRun(const std::string& script, int frames) {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("morvel-texture-game-" + std::to_string(rd()));
    write(dir / "game.mvs", script);
    write(dir / "cg" / "pic.png", png_file(64, 32, {255, 0, 0}, {0, 0, 255}));
    write(dir / "cg" / "dot.png", png_file(8, 8, {0, 255, 0}, {0, 255, 0}));
    write(dir / "cgsys" / "white.png", png_file(1, 1, {255, 255, 255}, {255, 255, 255}));
    write(dir / "cgsys" / "black.png", png_file(1, 1, {0, 0, 0}, {0, 0, 0}));
    const std::string d = dir.string();
    // The player turns the Direct3D renderer on with the settings program.
    const std::string settings = std::string(SETTINGS_EXE) + " " + d + " --set renderer=direct3d";
    EXPECT_EQ(std::system(settings.c_str()), 0) << settings;
    // The game ships the engine's own shaders, written by the compiler.
    const std::string compile =
        std::string(MVCC_EXE) + " --shaders -o " + d + " " + d + "/game.mvs";
    EXPECT_EQ(std::system(compile.c_str()), 0) << compile;
    const std::string run = std::string(MORVEL_EXE) + " --headless --frames " +
                            std::to_string(frames) + " --dump-frame last:" + d + "/frame.png " + d +
                            " > " + d + "/out.txt 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0) << run;
    EXPECT_TRUE(read_frame(dir / "frame.png", frame));
    std::ifstream log(dir / "info.txt");
    info.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
  }
  ~TextureRun() {
    if (std::getenv("MORVEL_KEEP_TEXTURE_GAME") == nullptr) fs::remove_all(dir);
  }
};

bool near(std::array<int, 3> got, std::array<int, 3> want) {
  for (size_t k = 0; k < 3; k++) {
    if (std::abs(got[k] - want[k]) > 2) return false;
  }
  return true;
}

TEST(TextureGame, RotatedToneShadedPictureInTheDumpedFrame) {
  TextureRun r(kGame, 8);
  const Frame& f = r.frame;
  ASSERT_EQ(f.width, 800u);
  ASSERT_EQ(f.height, 600u);
  // Turned a quarter clockwise about (400, 300): the red half now runs down from row 300 and the
  // blue half below it, in columns 369 to 400; tone level 96 takes each channel to 3/4.
  EXPECT_TRUE(near(f.at(384, 310), {191, 0, 0}));
  EXPECT_TRUE(near(f.at(370, 330), {191, 0, 0}));
  EXPECT_TRUE(near(f.at(384, 350), {0, 0, 191}));
  EXPECT_TRUE(near(f.at(399, 362), {0, 0, 191}));
  EXPECT_TRUE(near(f.at(420, 310), {0, 0, 0}));  // where the unturned picture would be
  EXPECT_TRUE(near(f.at(384, 290), {0, 0, 0}));
  EXPECT_TRUE(near(f.at(402, 340), {0, 0, 0}));
  EXPECT_NE(r.info.find("VGA"), std::string::npos);
  EXPECT_TRUE(fs::exists(r.dir / "mvbin" / "mvs.mbn"));
  EXPECT_EQ(r.info.find("mvs.mbn not found"), std::string::npos);
}

// The captured picture is the capture layer's background: a texture object set up once before
// the first frame shows, and a sprite moving inside the layer is drawn over the picture without
// wiping it.
TEST(TextureGame, TheCaptureLayerKeepsItsPictureUnderItsSprites) {
  const struct {
    const char* what;
    bool dot;
    const char* script;
  } cases[] = {
      {"set once, then waiting", false, R"(*SYSTEM_START
GRAPHIC_SET path="pic", file="cg\\pic", order=1, visible=1, texture=1, sx=10000, sy=10000,
            tx=40000, ty=30000, ox=0, oy=0
GRAPHIC_SET path="screen/", width=800, height=600, order=2, visible=1, capture=1
while {
  WAIT frames=1
}
END
)"},
      {"a sprite crossing it", true, R"(*SYSTEM_START
GRAPHIC_SET path="pic", file="cg\\pic", order=1, visible=1, texture=1, sx=10000, sy=10000,
            tx=40000, ty=30000, ox=0, oy=0
GRAPHIC_SET path="screen/", width=800, height=600, order=2, visible=1, capture=1
GRAPHIC_SET path="screen/dot", file="cg\\dot", order=1, visible=1, x=336, y=320
repeat 10 {
  WAIT frames=1
  GRAPHIC_SET path="screen/dot", x+=8
}
while {
  WAIT frames=1
}
END
)"},
  };
  for (const auto& c : cases) {
    TextureRun r(std::string("config {\n  width = 800\n  height = 600\n}\n\n") + c.script, 16);
    const Frame& f = r.frame;
    ASSERT_EQ(f.width, 800u) << c.what;
    // The picture at (400, 300), red on the left half, blue on the right, black around it; the
    // dot last came from x = 408 to 416, rows 320 to 327.
    for (int x : {400, 408, 412, 415, 424, 431}) {
      EXPECT_TRUE(near(f.at(x, 305), {255, 0, 0})) << c.what << " at " << x;
      EXPECT_TRUE(near(f.at(x, 324), {255, 0, 0})) << c.what << " at " << x;
    }
    for (int x : {432, 440, 450, 463}) {
      EXPECT_TRUE(near(f.at(x, 324), {0, 0, 255})) << c.what << " at " << x;
    }
    EXPECT_TRUE(near(f.at(399, 324), {0, 0, 0})) << c.what;
    EXPECT_TRUE(near(f.at(464, 324), {0, 0, 0})) << c.what;
    EXPECT_TRUE(near(f.at(420, 324), c.dot ? std::array{0, 255, 0} : std::array{255, 0, 0}))
        << c.what;
  }
}

TEST(TextureGame, AnObjectNeedingMoreThan256TilesIsToldWithItsLine) {
  TextureRun r(R"(config {
  width = 800
  height = 600
}

*SYSTEM_START
GRAPHIC_SET path="big", file="", width=4352, height=4352, order=1, visible=1, texture=1
while {
  WAIT frames=1
}
END
)",
               2);
  EXPECT_NE(r.info.find("TXYNUM Overflow Error."), std::string::npos) << r.info;
  EXPECT_NE(r.info.find("game.mvs line 7: the 4352 x 4352 texture object needs 17 x 17 tiles of "
                        "at most 256 x 256; 256 is the limit."),
            std::string::npos)
      << r.info;
}

}  // namespace
}  // namespace mv::test
