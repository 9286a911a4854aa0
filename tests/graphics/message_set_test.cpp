/*
 * Runs short scripts in the game harness and checks what command 79 leaves in the message window.
 * Each test wraps its commands into a one-script game with program(), starts it, advances it with
 * run.run(1) and then reads the window, variable 1000 or the reported codes.
 */
#include "graphics/message_window.h"

#include <gtest/gtest.h>

#include "catalog/command_catalog.h"
#include "support/game_harness.h"

namespace mv {
namespace {

using namespace test::prog;
using test::GameProgram;
using test::GameRun;

GameProgram program(std::vector<build::CommandRecord> s) {
  GameProgram p;
  p.scripts.push_back(std::move(s));
  p.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
  p.declarations = {{1, 0, 1000, 1, {}, 0, 0, {}}};
  return p;
}

build::CommandRecord message_set(std::vector<build::ArgumentRecord> a) { return command(79, a); }

TEST(MessageSet, CodesKeysAndTheClickThatEndsTheTurn) {
  GameRun run;
  ASSERT_TRUE(run.start(program({
      message_set({arg(message_set_arg::advance1, number(0)), arg(message_set_arg::skip2, number(17)),
                   arg(message_set_arg::delay, number(40)), arg(message_set_arg::end_click, number(1))}),
      message_set({arg(message_set_arg::newline, number(1)), arg(message_set_arg::page_break, number(1)),
                   arg(message_set_arg::click, number(1))}),
      assign(variable(1000), number(1)),
      wait_frames(100),
  })));
  // This run stops at the click in the second command, before the assignment. The later run
  // reaches it, which shows that the click ended only the turn and not the script.
  run.run(1);
  const MessageWindow& w = *run.engine.message;
  EXPECT_EQ(w.advance_keys[0], MessageWindow::kNoKey);  // 0 means no key
  EXPECT_EQ(w.skip_keys[1], 17);
  EXPECT_EQ(w.char_delay, 40);
  EXPECT_EQ(w.end_click, 1);
  EXPECT_EQ(w.stream, "CRp");  // the click first, then the codes in id order
  EXPECT_EQ(run.integer(1000), 0);  // the click ended the turn
  run.run(1);
  EXPECT_EQ(run.integer(1000), 1);
}

TEST(MessageSet, ResetClearsTheMessageAndAMissingTargetIsReported) {
  GameRun run;
  ASSERT_TRUE(run.start(program({
      command(85, {arg(message_print_arg::value, text("abc"), 3)}),
      message_set({arg(message_set_arg::reset, number(1))}),
      message_set({arg(message_set_arg::path, text("nobody"), 3)}),
  })));
  // One run covers all three commands: the print gives the reset something to clear, and the
  // unknown target is reported after it.
  run.run(1);
  EXPECT_TRUE(run.engine.message->characters.empty());
  EXPECT_TRUE(run.engine.message->stream.empty());
  EXPECT_TRUE(run.reported(101250));
}

}  // namespace
}  // namespace mv
