// The watchdog on time: with a real clock a frame whose commands run too long is stopped with
// its script and line, but time spent waiting for the player inside a command does not count.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "catalog/command_catalog.h"
#include "script/command_loop.h"
#include "script/script_state.h"
#include "support/game_harness.h"

namespace mv {
namespace {

using namespace test::prog;
using test::GameProgram;
using test::GameRun;

GameProgram program(std::vector<build::CommandRecord> commands) {
  GameProgram p;
  p.scripts.push_back(std::move(commands));
  p.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
  return p;
}

// A commands-only loop of `count` turns whose REPEAT_BEGIN stands at `at`.
std::vector<build::CommandRecord> busy_loop(int64_t count, int32_t at) {
  return {command(41, {arg(repeat_begin_arg::count, number(count)),
                       target(repeat_begin_arg::exit, at + 2)}),
          command(44)};
}

// Starts `p` on the real clock with a time limit and no count limit.
void start_on_real_clock(GameRun& run, const GameProgram& p, uint32_t limit_ms) {
  ASSERT_TRUE(run.start(p)) << run.engine.errors.message;
  auto clock = std::make_unique<platform::HeadlessClock>(true);
  run.t.clock = clock.get();
  run.engine.platform.clock = std::move(clock);
  run.engine.script->loop.watchdog_commands = 0;
  run.engine.script->loop.watchdog_ms = limit_ms;
}

TEST(FrameWatchdog, CommandsRunningPastTheTimeLimitAreStopped) {
  GameRun run;
  start_on_real_clock(run, program({go_to_start()}), 100);
  auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(run.run(1));
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
  EXPECT_TRUE(run.reported(900091)) << run.engine.errors.message;
  EXPECT_NE(run.engine.errors.message.find("script0.mvs"), std::string::npos);
}

TEST(FrameWatchdog, WaitingForThePlayerInADialogDoesNotCount) {
  std::vector<build::CommandRecord> commands = busy_loop(5000, 0);
  commands.push_back(command(10, {arg(message_box_arg::text, text("?"))}));
  for (const build::CommandRecord& c : busy_loop(5000, 3)) {
    commands.push_back(c);
  }
  commands.push_back(end());
  GameRun run;
  start_on_real_clock(run, program(commands), 200);
  run.t.dialogs->policy = [](const platform::MessageBoxRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return platform::BoxAnswer::Ok;
  };
  run.run(1);
  EXPECT_TRUE(run.engine.flags.halted);  // by END
  EXPECT_FALSE(run.reported(900091)) << run.engine.errors.message;
  EXPECT_EQ(run.t.dialogs->records.size(), 1u);
}

}  // namespace
}  // namespace mv
