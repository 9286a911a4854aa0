// End to end: a compiled program builds a scene, the frame is composed and presented, and the
// dumped frame holds the pixels the blend rules give.
#include <gtest/gtest.h>

#include "catalog/command_catalog.h"
#include "graphics/compose.h"
#include "graphics/compositor_start.h"
#include "graphics/display_object.h"
#include "graphics/field_update.h"
#include "graphics/picture.h"
#include "graphics/picture_fixtures.h"
#include "graphics/present.h"
#include "platform/headless/frame_png.h"
#include "support/game_harness.h"
#include "graphics/graphics_state.h"

namespace mv {
namespace {

using namespace test::prog;
namespace set_id = graphic_set_arg;

build::ArgumentRecord text_arg(uint8_t id, const char* value) { return arg(id, text(value), 3); }
build::ArgumentRecord num(uint8_t id, int64_t value) { return arg(id, number(value)); }

// Builds a one-colour BMP file. Each pixel takes the first bits / 8 bytes of bgra, so 24 bits
// drops the fourth byte and 32 bits keeps it as alpha. bits must not exceed 32, because bgra has
// four bytes to copy.
std::string bmp(int32_t width, int32_t height, uint16_t bits, std::array<uint8_t, 4> bgra) {
  test::BmpSpec spec{.width = width, .height = height, .bit_count = bits};
  for (int32_t y = 0; y < height; y++) {
    test::Bytes row;
    for (int32_t x = 0; x < width; x++) {
      row.insert(row.end(), bgra.begin(), bgra.begin() + bits / 8);
    }
    spec.rows.push_back(row);
  }
  test::Bytes b = test::make_bmp(spec);
  return std::string(b.begin(), b.end());
}

// d moved toward s by the weight w / 256, rounding down.
int toward(int d, int s, int w) { return d + (((s - d) * w) >> 8); }

TEST(FirstPicture, ScriptSceneIsComposedPresentedAndDumped) {
  test::GameRun run;
  run.t.write_file("cg/bg.bmp", bmp(64, 48, 24, {100, 150, 200, 255}));
  run.t.write_file("cg/glass.bmp", bmp(8, 8, 32, {20, 250, 0, 128}));
  run.t.write_file("cg/ink.bmp", bmp(8, 8, 24, {0, 0, 0, 255}));
  test::GameProgram p;
  // The layers overlap the background but not each other, so each checked pixel has one blend to
  // explain. Glass covers x 4 to 11 and y 4 to 11, ink x 20 to 27 and y 10 to 17, and the layer x
  // 40 to 49 and y 30 to 35. The layer has no file, so it needs an explicit size.
  p.scripts.push_back({
      command(1, {text_arg(set_id::path, "bg"), text_arg(set_id::file, "cg/bg.bmp"),
                  num(set_id::order, 1)}),
      command(1, {text_arg(set_id::path, "glass"), text_arg(set_id::file, "cg/glass.bmp"),
                  num(set_id::order, 2), num(set_id::x, 4), num(set_id::y, 4)}),
      command(1, {text_arg(set_id::path, "ink"), text_arg(set_id::file, "cg/ink.bmp"),
                  num(set_id::order, 3), num(set_id::x, 20), num(set_id::y, 10),
                  num(set_id::alpha, 100)}),
      command(1, {text_arg(set_id::path, "ui/"), num(set_id::width, 10), num(set_id::height, 6),
                  num(set_id::order, 4), num(set_id::x, 40), num(set_id::y, 30)}),
      wait_frames(1000),
  });
  p.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
  ASSERT_TRUE(run.start(p));
  ASSERT_TRUE(create_display_roots(run.engine, 64, 48));
  ASSERT_TRUE(start_compositor(run.engine, 2));
  // The hook's lambda captures nothing, so the counter needs static storage to be reachable from
  // it. It is set to zero separately because a static keeps its value if the test is repeated in
  // one process.
  static int presented;
  presented = 0;
  run.engine.graphics->present_hook = [](Engine&, int, const platform::FrameView&) {
    presented++;
    return 0;
  };
  // The script has to run before composing, since its commands create the pictures. Composing must
  // then come before presenting, which hands on the composed frame.
  ASSERT_TRUE(run.run(1)) << run.engine.errors.message;
  ASSERT_EQ(compose_windows(run.engine), 0);
  ASSERT_EQ(present_windows(run.engine), 0);
  EXPECT_EQ(presented, 1);

  // What a headless run's frame dump writes, read back.
  const platform::FrameView view = presented_frame(run.engine, 0);
  std::string error;
  const std::string path = (run.t.dir / "frame.png").string();
  ASSERT_TRUE(platform::write_frame_png(path, view, error)) << error;
  const std::string file = run.t.read_file("frame.png");
  Picture dumped;
  ASSERT_EQ(decode_png(run.engine, {reinterpret_cast<const uint8_t*>(file.data()), file.size()},
                       "frame.png", dumped),
            0);
  ASSERT_EQ(dumped.width, 64);
  ASSERT_EQ(dumped.height, 48);
  // Returns the first three stored bytes, which are blue, green and red in that order, matching
  // the values given to bmp. The row length of 64 is fixed here, so the size checks above must
  // pass first.
  auto rgb = [&](int x, int y) {
    const uint8_t* q = &dumped.pixels[(static_cast<size_t>(y) * 64 + x) * 4];
    return std::array<int, 3>{q[0], q[1], q[2]};
  };
  using Rgb = std::array<int, 3>;
  // At (6, 6) the blue value is 100 + ((20 - 100) * 129 >> 8) = 100 - 41 = 59, and the whole pixel
  // is 59, 200, 99. At (22, 12) it is 60, 91, 121. The negative shifts round down, away from zero.
  EXPECT_EQ(rgb(0, 0), (Rgb{100, 150, 200}));  // the background as it is
  // Own alpha 128: weight 129.
  EXPECT_EQ(rgb(6, 6), (Rgb{toward(100, 20, 129), toward(150, 250, 129), toward(200, 0, 129)}));
  // Opacity 100 on a plain picture.
  EXPECT_EQ(rgb(22, 12), (Rgb{toward(100, 0, 100), toward(150, 0, 100), toward(200, 0, 100)}));
  // An empty layer shows as black.
  EXPECT_EQ(rgb(45, 33), (Rgb{0, 0, 0}));
  // One column left of the layer, whose first column is x = 40, so the black must not spread past
  // its edge.
  EXPECT_EQ(rgb(39, 33), (Rgb{100, 150, 200}));
}

TEST(FieldUpdate, SaturatesInsteadOfOverflowing) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Adding, subtracting and multiplying stop at the nearer limit. The lowest value divided by -1
  // has no 64-bit result and gives the highest one. Division by zero and an unknown operator leave
  // the value as it was.
  const struct {
    int64_t v;
    uint8_t op;
    int64_t a;
    int64_t expected;
  } cases[] = {
      {kMax, kOpAdd, 1, kMax},          {kMin, kOpSubtract, 1, kMin},
      {kMax / 2, kOpMultiply, 3, kMax}, {kMax / 2, kOpMultiply, -3, kMin},
      {kMin, kOpDivide, -1, kMax},      {7, kOpDivide, 0, 7},
      {7, 9, 100, 7},  // an operator this command does not have
  };
  for (const auto& c : cases) {
    // The operator is widened to int for the message because a uint8_t would print as a character.
    EXPECT_EQ(update_field(c.v, c.op, c.a, kUnbounded), c.expected) << c.v << " op " << int{c.op};
  }
}

}  // namespace
}  // namespace mv
