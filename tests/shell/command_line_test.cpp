/*
 * Checks how parse_command_line sorts a list of words, given without the program's name, into a
 * RunOptions, or refuses it with a message. Options come first, the next word can name the game
 * folder, and the rest goes to the script unchanged. Accepted lists are checked field by field,
 * refused ones by a fragment of the message.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(CommandLine, OptionsGameFolderAndScriptArguments) {
  RunOptions o;
  std::string error;
  ASSERT_TRUE(parse_command_line({"--headless", "--frames", "30", "--dump-frame", "10:a.png",
                                  "--dump-frame", "last:b.png", "games/demo", "x", "/info"},
                                 o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 30);
  ASSERT_EQ(o.dumps.size(), 2u);
  EXPECT_EQ(o.dumps[0].frame, 10);
  // The word "last" is stored as -1, which no numbered dump can collide with: the table of bad
  // uses expects any N below 1 it tries to be refused.
  EXPECT_EQ(o.dumps[1].frame, -1);
  EXPECT_EQ(o.dumps[1].path, "b.png");
  EXPECT_EQ(o.game_dir, "games/demo");
  EXPECT_EQ(o.arguments, (std::vector<std::string>{"x", "/info"}));
}

TEST(CommandLine, SwitchWithoutGameFolderIsAScriptArgument) {
  RunOptions o;
  std::string error;
  ASSERT_TRUE(parse_command_line({"/MVCFG"}, o, error));
  EXPECT_TRUE(o.game_dir.empty());
  EXPECT_EQ(o.arguments, (std::vector<std::string>{"/MVCFG"}));

  // A leading slash alone does not make a word a switch: this absolute path is still taken as the
  // folder, and only "/info" after it goes to the script.
  RunOptions absolute;
  ASSERT_TRUE(parse_command_line({"/home/player/game", "/info"}, absolute, error));
  EXPECT_EQ(absolute.game_dir, "/home/player/game");
  EXPECT_EQ(absolute.arguments, (std::vector<std::string>{"/info"}));
}

TEST(CommandLine, ClockOptions) {
  RunOptions o;
  std::string error;
  ASSERT_TRUE(parse_command_line({"--start-time", "2024-02-29T23:59:58", "--watchdog-ms", "250"},
                                 o, error))
      << error;
  ASSERT_TRUE(o.start_time.has_value());
  EXPECT_EQ(o.start_time->year, 2024);
  EXPECT_EQ(o.start_time->day, 29);
  EXPECT_EQ(o.start_time->second, 58);
  EXPECT_EQ(o.watchdog_ms, 250);
}

TEST(CommandLine, BadUseSaysWhatIsWrong) {
  // `expected` is just a part of the message, so the wording around it may change freely. In the
  // last row "g" is the folder and nine words follow, one over the limit of eight.
  const struct {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {{"--frames"}, "needs a value"},
      {{"--frames", "ten"}, "whole number"},
      {{"--frames", "-1"}, "whole number"},
      {{"--frames", "0"}, "at least 1"},
      {{"--dump-frame", "10"}, "N:FILE.png"},
      {{"--dump-frame", "x:a.png"}, "N:FILE.png"},
      {{"--dump-frame", "-3:a.png"}, "N from 1"},
      {{"--dump-frame", "0:a.png"}, "N from 1"},
      {{"--watchdog-ms", "-5"}, "whole number"},
      {{"--start-time", "2024-02-30T00:00:00"}, "YYYY-MM-DDTHH:MM:SS"},
      {{"--start-time", "2024-01-01 00:00:00"}, "YYYY-MM-DDTHH:MM:SS"},
      {{"--start-time", "2024-01-01T24:00:00"}, "YYYY-MM-DDTHH:MM:SS"},
      {{"--real-clock", "--start-time", "2024-01-01T00:00:00"}, "real one"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--real-clock", "--virtual-clock"}, "exclude"},
      {{"g", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, "at most eight"},
  };
  for (const auto& c : cases) {
    RunOptions o;
    std::string error;
    EXPECT_FALSE(parse_command_line(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace mv
