// A whole game with a texture object: the script is compiled with mvcc and run by morvel on the
// headless backend with the Direct3D setting that the settings program wrote; the dumped frame
// shows the picture turned a quarter, tone-shaded, in the capture layer.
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

TEST(TextureGame, RotatedToneShadedPictureInTheDumpedFrame) {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("morvel-texture-game-" + std::to_string(rd()));
  write(dir / "game.mvs", kGame);
  write(dir / "cg" / "pic.png", png_file(64, 32, {255, 0, 0}, {0, 0, 255}));
  write(dir / "cgsys" / "white.png", png_file(1, 1, {255, 255, 255}, {255, 255, 255}));
  write(dir / "cgsys" / "black.png", png_file(1, 1, {0, 0, 0}, {0, 0, 0}));
  const std::string d = dir.string();
  // The player turns the Direct3D renderer on with the settings program.
  const std::string settings = std::string(SETTINGS_EXE) + " " + d + " --set renderer=direct3d";
  ASSERT_EQ(std::system(settings.c_str()), 0) << settings;

  // The game ships the engine's own shaders, written by the compiler.
  const std::string compile = std::string(MVCC_EXE) + " --shaders -o " + d + " " + d + "/game.mvs";
  ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
  const std::string run = std::string(MORVEL_EXE) + " --headless --frames 8 --dump-frame last:" + d +
                          "/frame.png " + d + " > " + d + "/out.txt 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;

  Frame f;
  ASSERT_TRUE(read_frame(dir / "frame.png", f));
  ASSERT_EQ(f.width, 800u);
  ASSERT_EQ(f.height, 600u);
  // Turned a quarter clockwise about (400, 300): the red half now runs down from row 300 and the
  // blue half below it, in columns 369 to 400; tone level 96 takes each channel to 3/4.
  const auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
    for (size_t k = 0; k < 3; k++) {
      if (std::abs(got[k] - want[k]) > 2) return false;
    }
    return true;
  };
  EXPECT_TRUE(near(f.at(384, 310), {191, 0, 0}));
  EXPECT_TRUE(near(f.at(370, 330), {191, 0, 0}));
  EXPECT_TRUE(near(f.at(384, 350), {0, 0, 191}));
  EXPECT_TRUE(near(f.at(399, 362), {0, 0, 191}));
  EXPECT_TRUE(near(f.at(420, 310), {0, 0, 0}));  // where the unturned picture would be
  EXPECT_TRUE(near(f.at(384, 290), {0, 0, 0}));
  EXPECT_TRUE(near(f.at(402, 340), {0, 0, 0}));
  std::ifstream log(dir / "info.txt");
  const std::string info((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(info.find("VGA"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "mvbin" / "mvs.mbn"));
  EXPECT_EQ(info.find("mvs.mbn not found"), std::string::npos);
  if (std::getenv("MORVEL_KEEP_TEXTURE_GAME") == nullptr) fs::remove_all(dir);
}

}  // namespace
}  // namespace mv::test
