// GRAPHIC_EFFECT in a compiled game: the script resizes, filters, pastes and swaps objects and
// reads their pixels back with GRAPHIC_GET; the test checks those values and the objects.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compiled_game.h"
#include "core/engine.h"
#include "graphics/compositor_start.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "graphics/picture_fixtures.h"  // tests/graphics

namespace mv::test {
namespace {

DisplayObject* object_of(Engine& engine, const char* name) {
  Node* node = nullptr;
  std::string path;
  find_display_node(engine, name, node, path);
  return display_object(node);
}

TEST(GraphicEffectRun, AScriptChangesPicturesAndReadsThemBack) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game(
      "int w, h, c_big, c_neg, c_bright, c_fill, c_paste, w_pad, w_swapped, a_after\n",
      "GRAPHIC_SET path=\"pic\", file=\"cg/dot\", order=1\n"
      "GRAPHIC_EFFECT path=\"pic\", dest=\"big\", nearest=1, width=4, height=2\n"
      "GRAPHIC_GET path=\"big\", width=1, result=w\n"
      "GRAPHIC_GET path=\"big\", height=1, result=h\n"
      "GRAPHIC_GET path=\"big\", colour_at=1, px=3, py=1, result=c_big\n"
      "GRAPHIC_EFFECT path=\"big\", negative=1\n"
      "GRAPHIC_GET path=\"big\", colour_at=1, px=0, py=0, result=c_neg\n"
      "GRAPHIC_EFFECT path=\"big\", brightness=1, value=128 + 10, x0=2\n"
      "GRAPHIC_GET path=\"big\", colour_at=1, px=0, py=0, result=c_bright\n"
      "GRAPHIC_EFFECT path=\"pic\", dest=\"canvas\", pad=1, left=1, right=1, top=1, bottom=1\n"
      "GRAPHIC_GET path=\"canvas\", width=1, result=w_pad\n"
      "GRAPHIC_EFFECT path=\"canvas\", fill=1, value=0x0000FF, x0=0, y0=0, x1=0, y1=0\n"
      "GRAPHIC_GET path=\"canvas\", colour_at=1, px=0, py=0, result=c_fill\n"
      "GRAPHIC_EFFECT path=\"pic\", dest=\"canvas\", paste=1, x0=2, y0=1\n"
      "GRAPHIC_GET path=\"canvas\", colour_at=1, px=3, py=1, result=c_paste\n"
      "GRAPHIC_EFFECT path=\"canvas\", dest=\"other\", copy=1\n"
      "GRAPHIC_EFFECT path=\"pic\", dest=\"other\", swap=1\n"
      "GRAPHIC_GET path=\"pic\", width=1, result=w_swapped\n"
      "GRAPHIC_EFFECT path=\"pic\", rotate=1, value=90, x0=1\n"
      "a_after = 1\n")))
      << g.messages();
  BmpSpec dot;
  dot.width = 2;
  dot.height = 1;
  dot.rows = {Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60}};  // blue, green, red per pixel
  Bytes bmp = make_bmp(dot);
  g.run.t.write_file("cg/dot.bmp", std::string(bmp.begin(), bmp.end()));
  ASSERT_TRUE(g.start());
  ASSERT_TRUE(start_compositor(g.run.engine, 2));
  g.run.run(2);
  EXPECT_EQ(g.integer("w"), 4);
  EXPECT_EQ(g.integer("h"), 2);
  EXPECT_EQ(g.integer("c_big"), 0x605040);          // the right-hand source pixel
  EXPECT_EQ(g.integer("c_neg"), 0xFFFFFF - 0x302010);
  EXPECT_EQ(g.integer("c_bright"), 0xA9B9C9);  // x0 = 2 crops to the right half, + 10
  EXPECT_EQ(g.integer("w_pad"), 4);
  EXPECT_EQ(g.integer("c_fill"), 0x0000FF);
  EXPECT_EQ(g.integer("c_paste"), 0x605040);
  // Names, keys and positions change places, so "pic" now names the copied canvas.
  EXPECT_EQ(g.integer("w_swapped"), 4);
  // A region given to rotation is refused with its code, and the script stops there.
  EXPECT_EQ(g.integer("a_after"), 0) << g.run.engine.errors.message << g.run.engine.flags.halted;
  EXPECT_TRUE(g.run.reported(101282)) << g.run.engine.errors.message;
  ASSERT_NE(object_of(g.run.engine, "big"), nullptr);
  EXPECT_EQ(object_of(g.run.engine, "big")->width, 2);
}

// pad stops the script with the too-large picture error, at its line, for a result over 8192 a
// side, and the picture stays as it was.
TEST(GraphicEffectRun, PaddingPast8192IsRefusedWhereTheScriptAsksForIt) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("int w, after\n",
                             "GRAPHIC_SET path=\"pic\", file=\"\", width=7000, height=4, order=1\n"
                             "GRAPHIC_EFFECT path=\"pic\", pad=1, left=100, right=100\n"
                             "GRAPHIC_GET path=\"pic\", width=1, result=w\n"
                             "GRAPHIC_EFFECT path=\"pic\", pad=1, left=100, right=1000\n"
                             "after = 1\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(2);
  EXPECT_EQ(g.integer("w"), 7200) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("after"), 0);
  EXPECT_TRUE(g.run.reported(100091)) << g.run.engine.errors.message;
  EXPECT_NE(g.run.engine.errors.message.find("line 7"), std::string::npos)
      << g.run.engine.errors.message;
  ASSERT_NE(object_of(g.run.engine, "pic"), nullptr);
  EXPECT_EQ(object_of(g.run.engine, "pic")->width, 7200);
}

// A script's pictures large enough to be cut over the workers: the same pixels on 1 and 4 of them.
TEST(GraphicEffectRun, PooledEffectsGiveTheSamePicturesOnAnyNumberOfWorkers) {
  std::vector<std::vector<uint8_t>> pictures;
  int64_t corner = -1;
  for (int workers : {1, 4}) {
    CompiledGame g;
    ASSERT_TRUE(g.compile(game(
        "int c\n",
        "GRAPHIC_SET path=\"pic\", file=\"cg/dot\", order=1\n"
        "GRAPHIC_EFFECT path=\"pic\", pad=1, left=150, right=150, top=120, bottom=120\n"
        "GRAPHIC_EFFECT path=\"pic\", fill=1, value=0x2040C0, x0=100, y0=80, x1=200, y1=160\n"
        "GRAPHIC_EFFECT path=\"pic\", blur=1, value=6\n"
        "GRAPHIC_EFFECT path=\"pic\", saturation=1, value=220\n"
        "GRAPHIC_EFFECT path=\"pic\", rotate=1, value=20\n"
        "GRAPHIC_EFFECT path=\"pic\", dest=\"big\", bilinear=1, width=500, height=400\n"
        "GRAPHIC_GET path=\"big\", colour_at=1, px=0, py=0, result=c\n")))
        << g.messages();
    BmpSpec dot;
    dot.width = 2;
    dot.height = 1;
    dot.rows = {Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60}};
    Bytes bmp = make_bmp(dot);
    g.run.t.write_file("cg/dot.bmp", std::string(bmp.begin(), bmp.end()));
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(start_compositor(g.run.engine, workers));
    g.run.run(2);
    const DisplayObject* big = object_of(g.run.engine, "big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->width, 500);
    pictures.push_back(big->pixels);
    corner = g.integer("c");
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  // The blurred edge of the filled block leaves many shades between it and the grey.
  std::set<uint32_t> shades;
  for (size_t k = 0; k + 4 <= pictures[0].size(); k += 4) {
    uint32_t v;
    std::memcpy(&v, &pictures[0][k], 4);
    shades.insert(v);
  }
  EXPECT_GT(shades.size(), 20u);
  EXPECT_EQ(corner, 0);  // the corner lies outside the turned picture
}

}  // namespace
}  // namespace mv::test
