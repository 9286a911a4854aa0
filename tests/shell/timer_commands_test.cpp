/*
 * Builds tiny scripts from command records, runs them through the game harness and checks what
 * they leave in the engine. The first script pauses timer two around a wait and copies both timers
 * into variables, so that their difference is the length of the pause. The second test sets the
 * frame rate and reads it back from the frame clock, then tries a rate of zero.
 */
#include "shell/timer_commands.h"

#include <gtest/gtest.h>

#include "catalog/command_catalog.h"
#include "support/game_harness.h"

namespace mv {
namespace {

using namespace test::prog;
using test::GameProgram;
using test::GameRun;

constexpr uint16_t kTimer1 = 1000, kTimer2 = 1001;

GameProgram program(std::vector<build::CommandRecord> s) {
  GameProgram p;
  p.scripts.push_back(std::move(s));
  p.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
  p.declarations = {{1, 0, kTimer1, 1, {}, 0, 0, {}}, {1, 0, kTimer2, 1, {}, 0, 0, {}}};
  return p;
}

TEST(TimerCommands, PausingTimerTwoForFiveSecondsLeavesTheOthersRunning) {
  GameRun run;
  ASSERT_TRUE(run.start(program({
      command(75, {arg(timer_control_arg::timer2, number(0))}),
      command(86, {arg(wait_arg::ms, number(5000))}),
      command(75, {arg(timer_control_arg::timer2, number(1))}),
      assign(variable(kTimer1), element(1, number(1))),
      assign(variable(kTimer2), element(1, number(2))),
      wait_frames(1000),
  })));
  install_timer_hooks(run.engine);
  // Both timers start from the same clock reading, before the script runs, so the pause is what
  // separates them at the end.
  reset_script_timers(run.engine.frame_clock, run.engine.platform.clock->now_ms());
  run.run(400);
  ASSERT_FALSE(run.engine.flags.halted) << run.engine.errors.message;
  int64_t paused_for = run.integer(kTimer1) - run.integer(kTimer2);
  EXPECT_GE(paused_for, 5000);
  EXPECT_LE(paused_for, 5016);  // the task resumes on the first frame after the wait
}

TEST(TimerCommands, FrameRateAndItsRefusalOfZero) {
  GameRun ok;
  ASSERT_TRUE(ok.start(program({command(23, {arg(frame_rate_arg::fps, number(30)),
                                             arg(frame_rate_arg::skip, number(0))}),
                                wait_frames(10)})));
  ok.run(1);
  EXPECT_EQ(ok.engine.frame_clock.frames_per_second, 30);
  EXPECT_EQ(ok.engine.frame_clock.frame_skip, 0);

  // A separate run, so the 30 set above cannot leak in: the refused command leaves the rate at 60.
  GameRun zero;
  ASSERT_TRUE(zero.start(program({command(23, {arg(frame_rate_arg::fps, number(0))})})));
  zero.run(1);
  EXPECT_TRUE(zero.reported(101010));
  EXPECT_EQ(zero.engine.frame_clock.frames_per_second, 60);
}

}  // namespace
}  // namespace mv
