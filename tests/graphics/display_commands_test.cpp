// GRAPHIC_SET, GRAPHIC_DELETE and GRAPHIC_GET run from compiled programs.
#include <gtest/gtest.h>

#include <functional>

#include "catalog/command_catalog.h"
#include "graphics/compose.h"
#include "graphics/compositor_start.h"
#include "graphics/display_commands.h"
#include "graphics/display_fixture.h"
#include "graphics/picture_fixtures.h"
#include "graphics/present.h"
#include "support/game_harness.h"
#include "graphics/graphics_state.h"

namespace mv {
namespace {

using build::ArgumentRecord;
using build::CommandRecord;
using test::Bgra;
using test::GameProgram;
using test::GameRun;
using namespace test::prog;
namespace set_id = graphic_set_arg;
namespace get_id = graphic_get_arg;

// A get command writes its answer into this variable or into kT, and the test reads it back
// through run.integer or run.text. Game::start declares both in each program it builds, so a
// change of either number reaches the programs and the checks together.
constexpr uint16_t kN = 1000;  // integer results
constexpr uint16_t kT = 1001;  // text results

std::string bytes_text(const test::Bytes& b) { return std::string(b.begin(), b.end()); }

// A width x height 24-bit BMP of one colour (blue, green, red).
std::string solid_bmp(int32_t width, int32_t height, Bgra c) {
  // At 24 bits a row holds three bytes per pixel, so the fourth value of c is dropped. Sprites
  // made from such a picture still show alpha 255, as the checks on cg/red.bmp expect.
  test::BmpSpec spec{.width = width, .height = height, .bit_count = 24};
  for (int32_t y = 0; y < height; y++) {
    test::Bytes row;
    for (int32_t x = 0; x < width; x++) {
      row.insert(row.end(), {c[0], c[1], c[2]});
    }
    spec.rows.push_back(row);
  }
  return bytes_text(test::make_bmp(spec));
}

// A 32-bit BMP from its pixels (blue, green, red, alpha), rows top to bottom.
std::string alpha_bmp(const std::vector<std::vector<Bgra>>& rows) {
  // The width comes from the first row, so rows must not be empty and each row must be as long as
  // the first.
  test::BmpSpec spec{.width = static_cast<int32_t>(rows[0].size()),
                     .height = static_cast<int32_t>(rows.size()),
                     .bit_count = 32};
  for (const auto& r : rows) {
    test::Bytes row;
    for (const Bgra& p : r) {
      row.insert(row.end(), p.begin(), p.end());
    }
    spec.rows.push_back(row);
  }
  return bytes_text(test::make_bmp(spec));
}

ArgumentRecord text_arg(uint8_t id, const char* value) { return arg(id, text(value), 3); }
// op says how value is joined to the property's present value: 0 replaces it, and 1 to 4 add,
// subtract, multiply and divide, as the cases in OperatorsAndBounds use them.
ArgumentRecord num(uint8_t id, int64_t value, uint8_t op = 0) {
  return arg(id, number(value), 1, op);
}

CommandRecord graphic_set(std::vector<ArgumentRecord> a) { return command(1, std::move(a)); }
CommandRecord graphic_delete(const char* path) {
  return command(3, {text_arg(graphic_delete_arg::path, path)});
}
CommandRecord graphic_get(const char* path, uint8_t selector, uint16_t into,
                          std::vector<ArgumentRecord> more = {}) {
  // What to read is chosen by the selector argument being there at all, so its value is a plain 0.
  // Details such as a point or an edge number travel in more.
  std::vector<ArgumentRecord> a = {text_arg(get_id::path, path), num(selector, 0),
                                   arg(get_id::result, variable(into))};
  a.insert(a.end(), more.begin(), more.end());
  return command(4, std::move(a));
}
// A sprite from a picture file, at an order key.
CommandRecord new_sprite(const char* path, const char* file, int64_t key,
                         std::vector<ArgumentRecord> more = {}) {
  // The key is part of the helper because a new sprite without one is refused with kErrNoOrderKey.
  // Anything in more is applied by the same command that creates the sprite.
  std::vector<ArgumentRecord> a = {text_arg(set_id::path, path), text_arg(set_id::file, file),
                                   num(set_id::order, key)};
  a.insert(a.end(), more.begin(), more.end());
  return graphic_set(std::move(a));
}

// A game whose display tree is up: the main window 64 x 48, the compositor running, and the
// pictures cg/red.bmp (8 x 8) and cg/wide.bmp (16 x 8) in the data folder.
struct Game {
  GameRun run;
  // Refers into run, so a copied Game would still name the first one's engine. Pass a Game by
  // reference, as the before hook does.
  Engine& engine = run.engine;

  // Builds a one-script program, brings the display up and runs the script as far as its first
  // wait. The result is false when a setup step or a command fails, which the failure tests rely
  // on. Extra pictures must be written through run.t before this call, because the commands that
  // load them run inside it.
  bool start(std::vector<CommandRecord> script, std::function<void(Game&)> before = {}) {
    GameProgram p;
    // Leaves the script waiting after its last command, so a test looks at the display while the
    // program is still alive, not after it has run off its end.
    script.push_back(wait_frames(1000));
    p.scripts.push_back(std::move(script));
    p.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
    p.declarations = {{1, 0, kN, 1, {}, 0, 0, {}}, {1, 0, kT, 3, {}, 0, 0, {}}};
    run.t.write_file("cg/red.bmp", solid_bmp(8, 8, {0, 0, 200, 255}));
    run.t.write_file("cg/wide.bmp", solid_bmp(16, 8, {0, 200, 0, 255}));
    // The order matters: the display roots and the compositor need a started engine, and the
    // script's first command needs the display tree. The chain stops at the first step that fails,
    // so later ones are never tried on a half-built engine.
    if (!run.start(p) || !create_display_roots(engine, 64, 48) || !start_compositor(engine, 2)) {
      return false;
    }
    // The hook runs when the engine and display exist but no script command has run yet. Selectors
    // uses this moment to replace the mouse position.
    if (before) {
      before(*this);
    }
    return run.run(1);
  }
  // One frame of display work after the command pass.
  void show() {
    // Composing comes first because presenting shows what was composed. shown() reads the
    // presented frame, so a test must call show() after a change before it looks at pixels.
    compose_windows(engine);
    present_windows(engine);
  }
  Node* find(const char* path) {
    // The lookup's return value is not used. A path that finds nothing has to leave this null, and
    // that is what the tests for absent sprites compare with.
    Node* node = nullptr;
    std::string normalised;
    find_display_node(engine, path, node, normalised);
    return node;
  }
  Bgra shown(int32_t x, int32_t y) const {
    const platform::FrameView f = presented_frame(engine, 0);
    // stride is in bytes and a pixel takes four, so (24, 4) is read at 4 * stride + 96. There is
    // no range check: x must stay below 64 and y below 48, the size given to the main window.
    const uint8_t* p = f.pixels + static_cast<size_t>(y) * f.stride + static_cast<size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST(GraphicSet, OperatorsAndBounds) {
  // Each case starts from alpha 200, x 3 and key 5. Alpha is held to 0..256, so 200 + 100 gives
  // 256 and 200 - 250 gives 0. The key never falls below 1: 5 - 10 and 5 / 10 both end there.
  // Division drops the remainder, 200 / 3 being 66, and dividing by 0 changes nothing. Softness
  // and blend mode take the value as given even though the cases pass the add operator.
  const struct {
    const char* name;
    uint8_t set_id;
    uint8_t op;
    int64_t value;
    uint8_t get_id;
    int64_t expected;
  } cases[] = {
      {"alpha add 100 from 200", set_id::alpha, 1, 100, get_id::alpha, 256},
      {"alpha subtract 250 from 200", set_id::alpha, 2, 250, get_id::alpha, 0},
      {"alpha multiply 2 from 200", set_id::alpha, 3, 2, get_id::alpha, 256},
      {"alpha divide by 0 keeps it", set_id::alpha, 4, 0, get_id::alpha, 200},
      {"alpha divide by 3", set_id::alpha, 4, 3, get_id::alpha, 66},
      {"key subtract 10 from 5", set_id::order, 2, 10, get_id::order, 1},
      {"key divide by 10 from 5", set_id::order, 4, 10, get_id::order, 1},
      {"key add 10 from 5", set_id::order, 1, 10, get_id::order, 15},
      {"x subtract 10 from 3 has no lower bound", set_id::x, 2, 10, get_id::x, -7},
      {"progress add 200 from 256", set_id::progress, 1, 200, get_id::progress, 256},
      {"softness is set directly", set_id::softness, 1, 12, get_id::softness, 12},
      {"blend mode is set directly", set_id::blend, 1, 3, get_id::blend, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh game per case keeps one operator's result from becoming the next one's starting
    // value.
    Game g;
    ASSERT_TRUE(g.start({new_sprite("a", "cg/red.bmp", 5, {num(set_id::alpha, 200), num(set_id::x, 3)}),
                         graphic_set({text_arg(set_id::path, "a"), num(c.set_id, c.value, c.op)}),
                         graphic_get("a", c.get_id, kN)}))
        << g.engine.errors.message;
    EXPECT_EQ(g.run.integer(kN), c.expected) << g.engine.errors.message << g.engine.flags.halted;
  }
}

TEST(GraphicSet, FailuresAndQuietCases) {
  // The option is picked by the argument id, the first option's id plus the option's index, and
  // the value 0 turns it off.
  auto option1_off = command(13, {num(option_set_arg::first_option + kOptionMissingSpriteIsError, 0)});
  const struct {
    const char* name;
    std::vector<CommandRecord> script;
    int32_t code;  // 0: nothing reported
  } cases[] = {
      {"missing sprite, no picture", {graphic_set({text_arg(set_id::path, "a"), num(set_id::alpha, 5)})},
       kErrMissingSprite},
      {"... quiet with option 1 off",
       {option1_off, graphic_set({text_arg(set_id::path, "a"), num(set_id::alpha, 5)})},
       0},
      {"new sprite without a key",
       {graphic_set({text_arg(set_id::path, "a"), text_arg(set_id::file, "cg/red.bmp")})},
       kErrNoOrderKey},
      {"sharing a missing sprite",
       {graphic_set({text_arg(set_id::path, "a"), text_arg(set_id::share, "nobody"),
                     num(set_id::order, 1)})},
       kErrShareMissing},
      {"a layer with a picture",
       {graphic_set({text_arg(set_id::path, "ui/"), text_arg(set_id::file, "cg/red.bmp"),
                     num(set_id::order, 1)})},
       kErrLayerTakesNoPicture},
      {"missing layer without a key", {graphic_set({text_arg(set_id::path, "ui/"),
                                                    num(set_id::width, 4), num(set_id::height, 4)})},
       0},
      {"canvas size without a picture",
       {new_sprite("a", "cg/red.bmp", 1), graphic_set({text_arg(set_id::path, "a"),
                                                       num(set_id::width, 4), num(set_id::height, 4)})},
       kErrCanvasNeedsPicture},
      {"canvas width alone",
       {new_sprite("a", "cg/red.bmp", 1, {num(set_id::width, 4)})},
       kErrCanvasNeedsBoth},
      {"colour at a point without y",
       {new_sprite("a", "cg/red.bmp", 1), graphic_get("a", get_id::colour_at, kN, {num(get_id::px, 1)})},
       kErrPointNeedsBoth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    // The script is copied into start, which appends its own wait, so the table entry stays as
    // written.
    const bool ran = g.start(c.script);
    if (c.code == 0) {
      EXPECT_TRUE(ran) << g.engine.errors.message;
      // A quiet case must also have created nothing. Both paths are checked each time, since one
      // case names the sprite and the other the layer.
      EXPECT_EQ(g.find("a"), nullptr);
      EXPECT_EQ(g.find("ui/"), nullptr);
    } else {
      EXPECT_FALSE(ran);
      EXPECT_TRUE(g.run.reported(c.code)) << g.engine.errors.message;
    }
  }
  // A failed share leaves no sprite behind.
  Game g;
  // The result is not checked because the table above already covers the error. What matters here
  // is the tree left behind by the failed command.
  g.start({graphic_set({text_arg(set_id::path, "a"), text_arg(set_id::share, "nobody"),
                        num(set_id::order, 1)})});
  EXPECT_EQ(g.find("a"), nullptr);
}

TEST(GraphicSet, MovingASpriteRecomposesBothRectangles) {
  Game g;
  // The wait splits the script into two passes: the sprite first covers x 2..9 and y 3..10, and
  // after the move, 2 + 18, it covers x 20..27. Without the wait both commands would run before
  // the first picture is shown, and there would be no old place to clear.
  ASSERT_TRUE(g.start({new_sprite("a", "cg/red.bmp", 1, {num(set_id::x, 2), num(set_id::y, 3)}),
                       wait_frames(1),
                       graphic_set({text_arg(set_id::path, "a"), num(set_id::x, 18, 1)})}));
  g.show();
  EXPECT_EQ(g.shown(4, 4), (Bgra{0, 0, 200, 255}));
  // Carries the script past its one-frame wait to the move.
  ASSERT_TRUE(g.run.run(2));
  g.show();
  EXPECT_EQ(g.shown(4, 4), (Bgra{0, 0, 0, 0}));  // the old place is cleared
  EXPECT_EQ(g.shown(24, 4), (Bgra{0, 0, 200, 255}));
}

TEST(GraphicSet, CanvasChangeKeepsTheTopLeftOnOpaqueBlack) {
  Game g;
  // 10 x 10, each row its own colour.
  std::vector<std::vector<Bgra>> rows;
  for (uint8_t y = 0; y < 10; y++) {
    // The row number is the blue value, so a pixel read back tells which source row it came from.
    rows.emplace_back(10, Bgra{y, 100, 50, 255});
  }
  g.run.t.write_file("cg/rows.bmp", alpha_bmp(rows));
  ASSERT_TRUE(g.start({new_sprite("a", "cg/rows.bmp", 1,
                                  {num(set_id::width, 20), num(set_id::height, 5)})}));
  // Going from 10 x 10 to 20 x 5 keeps columns 0..9 of rows 0..4 and cuts rows 5..9. Pixel (9, 4)
  // is the last one kept and (10, 0) the first one added.
  const DisplayObject& o = *display_object(g.find("a"));
  ASSERT_EQ(o.width, 20);
  ASSERT_EQ(o.height, 5);
  EXPECT_EQ(test::pixel_of(o, 9, 4), (Bgra{4, 100, 50, 255}));
  EXPECT_EQ(test::pixel_of(o, 0, 0), (Bgra{0, 100, 50, 255}));
  EXPECT_EQ(test::pixel_of(o, 10, 0), (Bgra{0, 0, 0, 255}));
  EXPECT_EQ(test::pixel_of(o, 19, 4), (Bgra{0, 0, 0, 255}));
}

TEST(GraphicSet, MaskSetsAlphaFromBlue) {
  // The mask is 8 x 8 like cg/red.bmp. Its own alpha is 255 and its blue 77, so a result of 77 can
  // only have come from the blue channel.
  std::vector<std::vector<Bgra>> mask_rows(8, std::vector<Bgra>(8, Bgra{77, 0, 0, 255}));
  {
    Game g;
    g.run.t.write_file("cg/mask.bmp", alpha_bmp(mask_rows));
    // The mask is named by sprite path, not by file, so "m" has to be created before the command
    // that uses it.
    ASSERT_TRUE(g.start({new_sprite("m", "cg/mask.bmp", 1),
                         new_sprite("a", "cg/red.bmp", 2, {text_arg(set_id::mask, "m")})}));
    const DisplayObject& o = *display_object(g.find("a"));
    EXPECT_EQ(o.alpha_channel, 1);
    EXPECT_EQ(test::pixel_of(o, 3, 3), (Bgra{0, 0, 200, 77}));
  }
  {
    Game g;
    // A mask of 16 x 8 does not fit an 8 x 8 picture. The command fails with one dialog and the
    // engine halts.
    ASSERT_FALSE(g.start({new_sprite("m", "cg/wide.bmp", 1),
                          new_sprite("a", "cg/red.bmp", 2, {text_arg(set_id::mask, "m")})}));
    // This has to be an ASSERT: with no record, the next line would index an empty list.
    ASSERT_EQ(g.run.t.dialogs->records.size(), 1u);
    EXPECT_EQ(g.run.t.dialogs->records[0].caption, "");
    EXPECT_TRUE(g.engine.flags.halted);
  }
}

TEST(GraphicSet, LayersAndSharedSprites) {
  Game g;
  // The layer starts at window x 30 and is 20 wide, and ui/a sits at x 2 inside it, so the picture
  // covers window x 32..39. That puts 31 in the layer but left of the picture, 33 in the picture
  // and 29 outside the layer.
  ASSERT_TRUE(g.start({
      graphic_set({text_arg(set_id::path, "ui/"), num(set_id::width, 20), num(set_id::height, 10),
                   num(set_id::order, 2), num(set_id::x, 30)}),
      new_sprite("ui/a", "cg/red.bmp", 1, {num(set_id::x, 2)}),
      graphic_set({text_arg(set_id::path, "ui/b"), text_arg(set_id::share, "ui/a"),
                   num(set_id::order, 1)}),
  }));
  g.show();
  EXPECT_EQ(g.shown(31, 2), (Bgra{0, 0, 0, 0}));      // the layer's own empty part
  EXPECT_EQ(g.shown(33, 2), (Bgra{0, 0, 200, 255}));  // the picture, inside the layer at x 30
  EXPECT_EQ(g.shown(29, 2), (Bgra{0, 0, 0, 0}));      // outside the layer
  // The record, its position included, is one for both sprites.
  EXPECT_EQ(display_object(g.find("ui/a")), display_object(g.find("ui/b")));

  // The shared record must outlive the sprite that first loaded it: deleting ui/a leaves the
  // picture on screen through ui/b, and it goes only when ui/b is deleted too.
  delete_display_node(g.engine, g.find("ui/a"));
  g.show();
  EXPECT_EQ(g.shown(33, 2), (Bgra{0, 0, 200, 255}));  // b still shows it
  delete_display_node(g.engine, g.find("ui/b"));
  g.show();
  EXPECT_EQ(g.shown(33, 2), (Bgra{0, 0, 0, 0}));
}

TEST(GraphicDelete, RemovesTheSpriteAndIgnoresMissingOnes) {
  Game g;
  // start returning true is itself a check: deleting a path that does not exist, even one with
  // missing parents, reports no error.
  ASSERT_TRUE(g.start({new_sprite("a", "cg/red.bmp", 1), graphic_delete("a"),
                       graphic_delete("nothing"), graphic_delete("no/such/path")}));
  EXPECT_EQ(g.find("a"), nullptr);
  g.show();
  EXPECT_EQ(g.shown(1, 1), (Bgra{0, 0, 0, 0}));
}

TEST(GraphicGet, Selectors) {
  // A 6 x 4 picture whose only pixels with alpha are (2, 1) and (4, 3).
  std::vector<std::vector<Bgra>> rows(4, std::vector<Bgra>(6, Bgra{0, 0, 0, 0}));
  // Bytes are stored blue first, so this pixel reads as colour 0x1E140A, that is red 30, green 20,
  // blue 10, with its alpha of 40 left out. The pixel selector puts alpha on top, which makes the
  // opaque (4, 3) come back as 0xFF030201, a negative number once held in 32 signed bits.
  rows[1][2] = {10, 20, 30, 40};
  rows[3][4] = {1, 2, 3, 255};
  // For the edge selector px carries the edge number, 1 to 4 for top, bottom, left and right. The
  // answers are the first and last row and column with any alpha, the last ones included: rows 1
  // and 3, columns 2 and 4. An unknown edge gives 0 and a wholly transparent picture gives -1.
  // Colour and opacity give -1 for a point outside.
  const struct {
    const char* name;
    CommandRecord get;
    int64_t expected;
  } cases[] = {
      {"exists wins over x", command(4, {text_arg(get_id::path, "p"), num(get_id::x, 0),
                                         num(get_id::exists, 0), arg(get_id::result, variable(kN))}),
       1},
      {"width", graphic_get("p", get_id::width, kN), 6},
      {"no selector", command(4, {text_arg(get_id::path, "p"), arg(get_id::result, variable(kN))}), 0},
      {"colour at 2, 1", graphic_get("p", get_id::colour_at, kN, {num(get_id::px, 2), num(get_id::py, 1)}),
       0x1E140A},
      {"colour outside", graphic_get("p", get_id::colour_at, kN, {num(get_id::px, 6), num(get_id::py, 1)}),
       -1},
      {"top edge", graphic_get("p", get_id::edge, kN, {num(get_id::px, 1)}), 1},
      {"bottom edge", graphic_get("p", get_id::edge, kN, {num(get_id::px, 2)}), 3},
      {"left edge", graphic_get("p", get_id::edge, kN, {num(get_id::px, 3)}), 2},
      {"right edge", graphic_get("p", get_id::edge, kN, {num(get_id::px, 4)}), 4},
      {"edge 9", graphic_get("p", get_id::edge, kN, {num(get_id::px, 9)}), 0},
      {"transparent picture", graphic_get("clear", get_id::edge, kN, {num(get_id::px, 1)}), -1},
      // The picture sits at 5, 6 in a layer at 10, 20.
      // The picture sits at 5, 6 in a layer at 10, 20: picture pixel (4, 3) is at 19, 29.
      {"pixel under a screen point",
       graphic_get("ui/p", get_id::pixel, kN, {num(get_id::px, 19), num(get_id::py, 29)}),
       static_cast<int32_t>(0xFF030201)},
      {"alpha under a screen point",
       graphic_get("ui/p", get_id::opacity, kN, {num(get_id::px, 17), num(get_id::py, 27)}), 40},
      {"outside the object", graphic_get("ui/p", get_id::opacity, kN, {num(get_id::px, 14),
                                                                     num(get_id::py, 27)}),
       -1},
      {"colour under the mouse", graphic_get("ui/p", get_id::colour, kN), 0x1E140A},
      {"point off the screen", graphic_get("ui/p", get_id::colour, kN, {num(get_id::px, 64)}), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    // Both pictures must be on disk before start, which runs the commands that load them.
    g.run.t.write_file("cg/p.bmp", alpha_bmp(rows));
    g.run.t.write_file("cg/clear.bmp",
                       alpha_bmp(std::vector<std::vector<Bgra>>(3, std::vector<Bgra>(3, Bgra{9, 9, 9, 0}))));
    ASSERT_TRUE(g.start(
        {new_sprite("p", "cg/p.bmp", 1), new_sprite("clear", "cg/clear.bmp", 1),
         graphic_set({text_arg(set_id::path, "ui/"), num(set_id::width, 20), num(set_id::height, 20),
                      num(set_id::order, 2), num(set_id::x, 10), num(set_id::y, 20)}),
         new_sprite("ui/p", "cg/p.bmp", 1, {num(set_id::x, 5), num(set_id::y, 6)}), c.get},
        [](Game& game) {
          // Stands in for the real mouse, so that "colour under the mouse", which passes no point,
          // has a known answer: 17 - 10 - 5 = 2 and 27 - 20 - 6 = 1.
          game.engine.graphics->mouse_position = [](Engine&, int32_t& x, int32_t& y) {
            x = 17;  // picture pixel (2, 1)
            y = 27;
            return true;
          };
        }))
        << g.engine.errors.message;
    EXPECT_EQ(g.run.integer(kN), c.expected);
  }
}

TEST(GraphicGet, MissingObjectClearsTheResult) {
  Game g;
  // Both variables are filled first, so the checks can tell a result that was cleared from one
  // that was never written. start also has to succeed, since asking about a missing object is not
  // an error.
  ASSERT_TRUE(g.start({assign(variable(kT), text("old")), assign(variable(kN), number(7)),
                       graphic_get("nobody", get_id::rule, kT), graphic_get("nobody", get_id::x, kN)}));
  EXPECT_EQ(g.run.text(kT), "");
  EXPECT_EQ(g.run.integer(kN), 0);
}

}  // namespace
}  // namespace mv
