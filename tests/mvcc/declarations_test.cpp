// Declarations become the declaration file and are initialised by the engine at load; the
// configuration block becomes the configuration file.
#include <gtest/gtest.h>

#include <cstring>

#include "compiled_game.h"
#include "script/script_format.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv::test {
namespace {

TEST(Declarations, GlobalAndLocalVariablesWithInitialValues) {
  // The include sits between the declarations of main.mvs and its code, so the variables of
  // other.mvs are numbered after those of main.mvs: score 1000, speed 1001, title 1002, grid 1003,
  // the two `mine` 1004 and 1005, labels 1006.
  Sources sources = {
      {"main.mvs", "int score = -3\nreal speed = 2\ntext title = \"a\\tb\"\nint grid[2, 3] = 4\n"
                   "local int mine = 11\ninclude \"other.mvs\"\n*SYSTEM_START\ncall other\n"
                   "mine += 1\nEND\n"},
      {"other.mvs", "local int mine = 20\ntext labels[3] = \"-\"\n*other\nmine += 5\n"
                    "labels[2] = title\nreturn\n"}};
  CompiledGame g;
  ASSERT_TRUE(g.compile_and_run(sources)) << g.messages();
  EXPECT_EQ(g.integer("score"), -3);
  EXPECT_DOUBLE_EQ(g.real("speed"), 2.0);
  EXPECT_EQ(g.text("title"), "a\tb");
  // grid[2, 3] has 6 elements, so 5 is the last one: a single initial value fills the whole array.
  EXPECT_EQ(g.integer("grid", 5), 4);
  EXPECT_EQ(g.text("labels", 0), "-");
  EXPECT_EQ(g.text("labels", 2), "a\tb");
  // Numbered from 1000 in the order of the declarations; each script has its own `mine`.
  EXPECT_EQ(g.number_of("score"), 1000);
  EXPECT_EQ(g.number_of("labels"), 1006);
  // The name `mine` stands for two variables, so they are read by number. The call runs first and
  // gives 20 + 5 = 25 in other.mvs, then main.mvs adds 1 to its own 11.
  EXPECT_EQ(read_integer(g.run.engine, 1004, 0), 12);
  EXPECT_EQ(read_integer(g.run.engine, 1005, 0), 25);
  const build::Bytes& table = g.file(std::string(kVariableTableFileName));
  int32_t highest = 0;
  std::memcpy(&highest, table.data() + 8, 4);
  EXPECT_EQ(highest, 1006);
}

TEST(Configuration, BlockBecomesTheConfigurationFile) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("config {\n width = 800\n height = 600\n caption = \"ゲーム\"\n"
                             " image_order = jpg, png\n sound_order = ogg\n debug = 1\n"
                             " tick_thread = 1\n data_count = 5\n}",
                             "")))
      << g.messages();
  const build::Bytes& f = g.file(std::string(kConfigurationFileName));
  // The bytes are copied out because a byte vector promises no alignment for an int32_t at an
  // arbitrary offset.
  auto i32 = [&](size_t at) {
    int32_t v = 0;
    std::memcpy(&v, f.data() + at, 4);
    return v;
  };
  EXPECT_EQ(i32(16), 800);
  EXPECT_EQ(i32(20), 600);
  // The orders are stored as one byte per type: jpg, png becomes 3, 2 and ogg becomes 2, with 0 in
  // the slot after the last type listed.
  EXPECT_EQ(f[28], 3);
  EXPECT_EQ(f[29], 2);
  EXPECT_EQ(f[30], 0);
  EXPECT_EQ(f[36], 2);
  EXPECT_EQ(f[37], 0);
  EXPECT_EQ(i32(40), 1);
  EXPECT_EQ(i32(44), 1);
  // The caption runs from byte 66 to the end of the file without a terminator: three characters in
  // code page 932, two bytes each.
  EXPECT_EQ(std::string(f.begin() + 66, f.end()), "\x83\x51\x81\x5B\x83\x80");
  ASSERT_TRUE(g.start());
  EXPECT_EQ(g.run.engine.script->config.debug_corner_escape, 1);
  EXPECT_EQ(read_integer(g.run.engine, 68, 0), 5);
}

TEST(Configuration, EngineChecksAreAppliedAtCompileTime) {
  struct Case {
    const char* entries;
    const char* error;
  };
  const std::string caption128(128, 'c');
  // A setting left out keeps its default, which is why width = 127 alone is reported as 127x480
  // and height = 2049 alone as 640x2049.
  for (Case c : {Case{"width = 0\n height = 100", "main.mvs:2:2: error: screen size 0x100"},
                 Case{"width = 127", "error: screen size 127x480"},
                 Case{"height = 2049", "error: screen size 640x2049"},
                 Case{"tick_thread = 2", "main.mvs:2:16: error: 'tick_thread' must be 0 or 1"},
                 Case{"image_order = png, tga", "'image_order' takes file types from"},
                 Case{"sound_order = ogg, wav, ogg", "'sound_order' lists at most 2 types"},
                 Case{"colour = 3", "unknown configuration key 'colour'"}}) {
    CompiledGame g;
    EXPECT_FALSE(g.compile(game(std::string("config {\n ") + c.entries + "\n}", "")));
    EXPECT_NE(g.messages().find(c.error), std::string::npos) << g.messages();
  }
  // A size of 0x0 is accepted although 0x100 is refused above, and a caption of exactly 128 bytes
  // still fits. One byte more is the first length refused.
  CompiledGame ok;
  EXPECT_TRUE(ok.compile(game("config {\n width = 0\n height = 0\n caption = \"" + caption128 + "\"\n}", "")))
      << ok.messages();
  CompiledGame too_long;
  EXPECT_FALSE(too_long.compile(game("config {\n caption = \"" + caption128 + "x\"\n}", "")));
  EXPECT_NE(too_long.messages().find("main.mvs:2:12: error: the caption is 129 bytes long"),
            std::string::npos)
      << too_long.messages();
}

}  // namespace
}  // namespace mv::test
