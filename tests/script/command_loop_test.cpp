// Whole programs on the command loop: task order, waits, task commands, flow control and MATH.
#include <gtest/gtest.h>

#include "catalog/command_catalog.h"
#include "script/flow_commands.h"
#include "script/task.h"
#include "script/task_state_text.h"
#include "script/variables.h"
#include "support/game_harness.h"
#include "script/script_state.h"
#include "graphics/message_window.h"

namespace mv {
namespace {

using build::CommandRecord;
using build::DeclarationSpec;
using build::Expression;
using build::LabelSpec;
using test::GameProgram;
using test::GameRun;
using namespace test::prog;

// These numbers must not clash with one another or with the built-in 34, 36 and 38 that the call
// test reads. Every test program gets all five declared by program(), so a test can use them
// without setting anything up.
constexpr uint16_t kLog = 1000;    // an array the programs append to
constexpr uint16_t kCount = 1010;  // how many entries kLog has
constexpr uint16_t kA = 1011;
constexpr uint16_t kB = 1012;
constexpr uint16_t kText = 1020;

// Wraps a command list as script 0 with SYSTEM_START at command 0, the point where SYSTEM begins.
// Extra labels are positions in the same list, so a test has to lay out its commands before it can
// give their indexes.
GameProgram program(std::vector<CommandRecord> script0, std::vector<LabelSpec> labels = {}) {
  GameProgram p;
  p.scripts.push_back(std::move(script0));
  p.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
  for (LabelSpec& l : labels) {
    p.labels.push_back(std::move(l));
  }
  // In each row the third field is the variable number, the fourth its type (1 whole number, 2
  // real, 3 text) and the fifth its array size, empty for a single value. The sixth is the
  // starting value of a whole number, so the counters begin at 0.
  p.declarations = {
      {1, 0, kLog, 1, {16}, 0, 0, {}},
      {1, 0, kCount, 1, {}, 0, 0, {}},
      {1, 0, kA, 1, {}, 0, 0, {}},
      {1, 0, kB, 1, {}, 0, 0, {}},
      {1, 0, kText, 3, {}, 0, 0, {}},
  };
  return p;
}

// kLog[kCount] = value; kCount += 1
void append(std::vector<CommandRecord>& s, int64_t value) {
  // The store comes before the increment, so the first value lands in element 0 and kCount is the
  // next free index. Swapping the two would leave element 0 unused and make logged() miss the last
  // value.
  s.push_back(assign(element(kLog, variable(kCount)), number(value)));
  // The last argument of 1 makes this an addition; without it the assignment would set kCount to 1
  // each time.
  s.push_back(assign(variable(kCount), number(1), 1));
}

// Reads the log after a run, from element 0 up to kCount - 1, so its length also shows whether a
// task ran more often than expected.
std::vector<int64_t> logged(GameRun& run) {
  std::vector<int64_t> out;
  for (int64_t i = 0; i < run.integer(kCount); i++) {
    out.push_back(run.integer(kLog, i));
  }
  return out;
}

// Command 76 creates a task, or changes the one that already has this name. A higher key is walked
// earlier in a pass. The 3 on an argument marks its value as text.
CommandRecord task_set(const char* name, int64_t key, const char* label, bool rerun = false) {
  std::vector<build::ArgumentRecord> a = {arg(task_set_arg::name, text(name), 3),
                                          arg(task_set_arg::order, number(key)),
                                          arg(task_set_arg::label, text(label), 3)};
  // The argument is left out unless asked for, so the ordinary case tests the command's behaviour
  // without it rather than with a 0.
  if (rerun) {
    a.push_back(arg(task_set_arg::rerun, number(1)));
  }
  return command(76, a);
}

CommandRecord go_to(const char* label) { return command(28, {arg(0, text(label), 3)}); }
// With no name given, command 77 ends the task that runs it.
CommandRecord task_end() { return command(77); }

// C has the highest key, so it logs 3 first; A and B share key 5 and fall back to the order of
// their creation, 1 before 2.
TEST(CommandLoop, HigherKeysFirstThenCreationOrder) {
  // The long wait also keeps SYSTEM from running on into the task bodies, which follow it in the
  // same script.
  std::vector<CommandRecord> s = {task_set("A", 5, "LA"), task_set("B", 5, "LB"),
                                  task_set("C", 9, "LC"), wait_frames(1000)};
  std::vector<LabelSpec> labels;
  for (int v = 1; v <= 3; v++) {
    // The label takes the list's size before the body is added, so it points at the body's first
    // command. Four commands come first and each body has three, which puts LA, LB and LC at 4, 7
    // and 10.
    labels.push_back({std::string("L") + static_cast<char>('A' + v - 1),
                      static_cast<int32_t>(s.size()), 0, 0, 0});
    append(s, v);
    s.push_back(task_end());
  }
  GameRun run;
  ASSERT_TRUE(run.start(program(s, labels))) << run.engine.errors.message;
  // The second pass would lengthen the log if a task had not really ended in the first.
  run.run(2);
  // Created during SYSTEM's turn, below it in the walk: they run in the same pass.
  EXPECT_EQ(logged(run), (std::vector<int64_t>{3, 1, 2}));
}

// A logs 1 and removes C, so 3 never appears. E's key 4 puts it after B and before D, and as the
// walk has not got that far it still runs in this pass: 1, 2, 5, 4.
TEST(CommandLoop, TasksEndedAndCreatedDuringAPassKeepTheWalkByPosition) {
  // A (key 9) ends C and creates E (key 4) during its turn; the walk goes on from A's position.
  std::vector<CommandRecord> s = {task_set("A", 9, "LA"), task_set("B", 7, "LB"),
                                  task_set("C", 5, "LC"), task_set("D", 3, "LD"),
                                  wait_frames(1000)};
  std::vector<LabelSpec> labels;
  auto body = [&](const char* label, int64_t id) {
    // Labels are looked up by name when the command runs, so A's body can name LE although that
    // label is added to the list later.
    labels.push_back({label, static_cast<int32_t>(s.size()), 0, 0, 0});
    append(s, id);
    if (id == 1) {
      s.push_back(command(77, {arg(task_end_arg::name, text("C"), 3)}));
      s.push_back(task_set("E", 4, "LE"));
    }
    // Each body waits instead of ending, so the tasks stay linked for the whole test and the
    // second pass logs nothing new.
    s.push_back(wait_frames(1000));
  };
  body("LA", 1);
  body("LB", 2);
  body("LC", 3);
  body("LD", 4);
  body("LE", 5);
  GameRun run;
  ASSERT_TRUE(run.start(program(s, labels)));
  run.run(2);
  ASSERT_FALSE(run.engine.flags.halted) << run.engine.errors.message;
  EXPECT_EQ(logged(run), (std::vector<int64_t>{1, 2, 5, 4}));
}

// WAIT n lets the task go on n passes later, so it runs in passes 1, 1 + n, 1 + 2n and so on. For
// n = 2 that is passes 1, 3 and 5, three runs in six; for n = 3 it is passes 1 and 4.
TEST(CommandLoop, FrameWaitsCountPasses) {
  const struct {
    int64_t frames;
    int64_t runs_in_six_passes;
  } cases[] = {{1, 6}, {2, 3}, {3, 2}};
  for (const auto& c : cases) {
    std::vector<CommandRecord> s = {assign(variable(kA), number(1), 1), wait_frames(c.frames),
                                    go_to("SYSTEM_START")};
    GameRun run;
    ASSERT_TRUE(run.start(program(s)));
    run.run(6);
    EXPECT_EQ(run.integer(kA), c.runs_in_six_passes) << "WAIT " << c.frames;
  }
}

TEST(CommandLoop, MillisecondWaitUsesTheClock) {
  std::vector<CommandRecord> s = {assign(variable(kA), number(1), 1),
                                  command(86, {arg(wait_arg::ms, number(100))}),
                                  go_to("SYSTEM_START")};
  GameRun run;
  ASSERT_TRUE(run.start(program(s)));
  // Ten passes, 20 ms apart. The second run is due at 100 ms and a third would need 200 ms, while
  // the tenth pass comes at 180 ms.
  run.run(10, 20);  // 200 ms: runs at 0, then once 100 ms have passed, twice in all
  EXPECT_EQ(run.integer(kA), 2);
}

// Cut to a signed 32-bit number, 2147483648 turns negative, 4294967295 becomes -1 and 2 to the
// 40th becomes 0, and each of those would end the wait at once. The amounts have to be limited to
// the largest value instead of being cut.
TEST(CommandLoop, WaitsBeyondThirtyTwoBitsAreTheLongestWait) {
  const struct {
    uint8_t id;
    int64_t amount;
  } cases[] = {{wait_arg::frames, 2147483648},
               {wait_arg::frames, 4294967295},
               {wait_arg::frames, int64_t{1} << 40},
               {wait_arg::ms, 3000000000}};
  for (const auto& c : cases) {
    std::vector<CommandRecord> s = {assign(variable(kA), number(1), 1),
                                    command(86, {arg(c.id, number(c.amount))}),
                                    go_to("SYSTEM_START")};
    GameRun run;
    ASSERT_TRUE(run.start(program(s)));
    run.run(5);
    EXPECT_EQ(run.integer(kA), 1) << c.amount << ": still waiting";
    // SYSTEM is the sole task here, so the current task after the run is the one that waits.
    const TaskRecord& task = *run.engine.script->current_task;
    // A case sets either the frame count or the clock deadline, so adding the two lets one check
    // serve both kinds of wait.
    EXPECT_GT(task.wait_frames + static_cast<int64_t>(task.wait_until), 0) << c.amount;
  }
}

// Key 200 puts the task above SYSTEM, in a part of the list the walk has already passed. Without
// rerun it has to wait for the next pass; with it the same frame gets another walk. The second
// run(1) shows that the task still ran just once, since it ended itself.
TEST(CommandLoop, TaskAboveTheWalkRunsNextPassOrInAnExtraPass) {
  for (bool rerun : {false, true}) {
    std::vector<CommandRecord> s = {task_set("late", 200, "LL", rerun), wait_frames(1000)};
    std::vector<LabelSpec> labels = {{"LL", static_cast<int32_t>(s.size()), 0, 0, 0}};
    s.push_back(assign(variable(kA), number(1), 1));
    s.push_back(task_end());
    GameRun run;
    ASSERT_TRUE(run.start(program(s, labels)));
    run.run(1);
    EXPECT_EQ(run.integer(kA), rerun ? 1 : 0) << "rerun " << rerun;
    run.run(1);
    EXPECT_EQ(run.integer(kA), 1) << "rerun " << rerun;
  }
}

// The unnamed end command works for other tasks but must leave SYSTEM alone. It reports the error
// and does not unlink the task.
TEST(CommandLoop, SystemCannotEndItself) {
  GameRun run;
  ASSERT_TRUE(run.start(program({task_end(), wait_frames(10)})));
  run.run(1);
  EXPECT_TRUE(run.reported(101420));
  EXPECT_EQ(run.engine.trees.task.root->first_child->name, "SYSTEM");  // still linked
}

TEST(CommandLoop, EndingAMissingTaskAndUnknownCommands) {
  {
    GameRun run;
    ASSERT_TRUE(run.start(program({command(77, {arg(0, text("nobody"), 3)})})));
    run.run(1);
    EXPECT_TRUE(run.reported(101400));
  }
  {
    GameRun run;
    ASSERT_TRUE(run.start(program({command(25)})));  // an unused slot
    run.run(1);
    EXPECT_TRUE(run.reported(900050));
  }
}

// The script has one command and no wait, so the loop moves on to index 1, where there is nothing
// to fetch. The bounds check must come before the fetch. kA being 1 shows that the last command
// itself was still carried out.
TEST(CommandLoop, RunningOffTheEndOfAScriptIsAnErrorNotAReadPastIt) {
  GameRun run;
  CommandRecord last = assign(variable(kA), number(1));
  // A line number unlike the command's index, so the check below cannot pass by mixing up the two.
  last.line = 7;
  ASSERT_TRUE(run.start(program({last})));
  run.run(1);
  EXPECT_TRUE(run.reported(900070));
  EXPECT_EQ(run.integer(kA), 1);
  EXPECT_EQ(run.engine.errors.editor_target.line, 7) << "reported at the last command's line";
}

// The jump goes back to itself without ever waiting, so the pass could not finish by itself. The
// watchdog counts commands within the turn, halts the engine and makes run() return false, with
// the script's name and the error code in the message.
TEST(CommandLoop, WatchdogStopsATaskThatNeverYields) {
  GameRun run;
  ASSERT_TRUE(run.start(program({go_to("SYSTEM_START")})));
  // A small limit keeps the test quick.
  run.engine.script->loop.watchdog_commands = 5000;
  EXPECT_FALSE(run.run(1));
  EXPECT_TRUE(run.engine.flags.halted);
  EXPECT_NE(run.engine.errors.message.find("script0.mvs"), std::string::npos);
  EXPECT_NE(run.engine.errors.message.find("E900090"), std::string::npos);
}

// The mouse visits one corner of a 640 x 480 desktop per corner check, in turn.
bool mouse_in_turning_corners(Engine& engine, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  w = 640;
  h = 480;
  // The corner changes every 1024 commands. The low bit picks the right edge and the next bit the
  // bottom one, so 0 to 3 give top left, top right, bottom left and bottom right, and all four are
  // visited within 4096 commands.
  uint64_t corner = (engine.script->commands_run / 1024) % 4;
  x = (corner & 1) != 0 ? 639 : 0;
  y = (corner & 2) != 0 ? 479 : 0;
  return true;
}

// The 5000 rounds of an empty loop outlast the 4096 commands that the four corners take. Answering
// yes halts the engine; answering no lets the program go on, and the question must not come up a
// second time during the rest of the loop.
TEST(CommandLoop, CornerEscapeAsksAfterAllFourCorners) {
  for (bool yes : {true, false}) {
    std::vector<CommandRecord> s = {
        command(41, {arg(repeat_begin_arg::count, number(5000)), target(repeat_begin_arg::exit, 2)}),
        command(44), wait_frames(100)};
    GameProgram p = program(s);
    // The escape is tested with the debug setting on in the game's configuration.
    p.config.debug = 1;
    GameRun run;
    ASSERT_TRUE(run.start(p));
    run.engine.script->loop.hooks.mouse_on_screen = mouse_in_turning_corners;
    run.t.dialogs->policy = [yes](const platform::MessageBoxRequest&) {
      return yes ? platform::BoxAnswer::Yes : platform::BoxAnswer::No;
    };
    run.run(1);
    ASSERT_EQ(run.t.dialogs->records.size(), 1u);  // asked once, after the fourth corner
    EXPECT_EQ(run.engine.flags.halted, yes);
  }
}

// A count of 0 skips the body and a negative count repeats without limit. The -1 case therefore
// ends through the break alone: kA > 4 first holds when kA is 5, after five rounds. The other
// counts stay at 3 or below and never trigger it.
TEST(CommandLoop, RepeatCounts) {
  // REPEAT_BEGIN count, exit -> its REPEAT_END; body: kA += 1, and leave when kA > 4.
  const struct {
    int64_t count;
    int64_t body_runs;
  } cases[] = {{3, 3}, {1, 1}, {0, 0}, {-1, 5}};
  for (const auto& c : cases) {
    // Expressions are built operands first, then the operator. The comparison's result serves as
    // the number of levels to leave, so it is 0, meaning none, until kA passes 4 and then 1.
    Expression past_four = variable(kA);
    past_four.integer(4).op('>');
    std::vector<CommandRecord> s = {
        command(41, {arg(repeat_begin_arg::count, number(c.count)), target(repeat_begin_arg::exit, 3)}),
        assign(variable(kA), number(1), 1),
        command(42, {arg(repeat_break_arg::count, past_four)}),
        command(44),
        command(78, {arg(task_get_arg::result, variable(kB)), arg(task_get_arg::repeats, number(1))}),
        wait_frames(100)};
    GameRun run;
    ASSERT_TRUE(run.start(program(s)));
    run.run(1);
    EXPECT_EQ(run.integer(kA), c.body_runs) << "count " << c.count;
    EXPECT_EQ(run.integer(kB), 0) << "count " << c.count << ": the level is closed";
  }
}

// The break sits at index 2 and has to land at index 6, the outer loop's end, closing both levels
// on the way. Leaving one level only would run the assignment at 5 and set kA to 98. Going round
// again from 6 would never finish, which is why the halted flag is checked as well.
TEST(CommandLoop, LoopBreakTwoLandsOnTheOuterLoopEnd) {
  std::vector<CommandRecord> s = {
      command(30, {arg(loop_begin_arg::condition, number(1)), target(loop_begin_arg::exit, 6)}),
      command(30, {arg(loop_begin_arg::condition, number(1)), target(loop_begin_arg::exit, 4)}),
      command(32, {arg(loop_break_arg::count, number(2))}),
      assign(variable(kA), number(99)),
      command(34),
      assign(variable(kA), number(98)),
      command(34),
      command(78, {arg(task_get_arg::result, variable(kB)), arg(task_get_arg::loops, number(1))}),
      wait_frames(100)};
  GameRun run;
  ASSERT_TRUE(run.start(program(s)));
  run.run(1);
  EXPECT_EQ(run.integer(kA), 0);
  EXPECT_EQ(run.integer(kB), 0);
  EXPECT_FALSE(run.engine.flags.halted) << run.engine.errors.message;
}

// The condition is evaluated again each time the continue command returns to the top. It holds for
// kA = 0, 1, 2 and 3; at 4 it fails and the loop leaves through its exit.
TEST(CommandLoop, ConditionalLoopRunsWhileTrue) {
  // while kA < 4: kA += 1   (LOOP_BEGIN cond, exit -> LOOP_END; LOOP_CONTINUE 1 back to the top)
  Expression below_four = variable(kA);
  below_four.integer(4).op('<');
  std::vector<CommandRecord> s = {
      command(30, {arg(loop_begin_arg::condition, below_four), target(loop_begin_arg::exit, 3)}),
      assign(variable(kA), number(1), 1),
      command(33),
      command(34),
      wait_frames(100)};
  GameRun run;
  ASSERT_TRUE(run.start(program(s)));
  run.run(1);
  EXPECT_EQ(run.integer(kA), 4);
  EXPECT_FALSE(run.engine.flags.halted) << run.engine.errors.message;
}

// The text goes in at text1 + 1 and is read as element 2 of variable 36, so call arguments and the
// elements a callee reads match by position, counted from 1. After the return, the caller finds
// the result in element 1 of variable 38.
TEST(CommandLoop, CallPassesParametersAndReturnsResults) {
  // CALL F(int 5, text "ab"); F: kA = parameter 1; kText = text parameter 1; RETURN int 42.
  std::vector<CommandRecord> s = {
      command(29, {arg(call_arg::label, text("F"), 3), arg(call_arg::int1, number(5)),
                   arg(call_arg::text1 + 1, text("ab"), 3)}),
      assign(variable(kB), element(38, number(1))),
      wait_frames(100)};
  std::vector<LabelSpec> labels = {{"F", static_cast<int32_t>(s.size()), 0, 0, 0}};
  // F's body lies after SYSTEM's long wait, so it can be reached through the call and not by
  // running on.
  s.push_back(assign(variable(kA), element(34, number(1))));
  s.push_back(assign(variable(kText), element(36, number(2))));
  s.push_back(command(61, {arg(return_arg::int1, number(42))}));
  GameRun run;
  ASSERT_TRUE(run.start(program(s, labels)));
  run.run(1);
  EXPECT_EQ(run.integer(kA), 5);
  EXPECT_EQ(run.text(kText), "ab");
  EXPECT_EQ(run.integer(kB), 42);
  EXPECT_FALSE(run.engine.flags.halted) << run.engine.errors.message;
}

// The program calls its own start, adding 1 to kA on each entry. The first entry is no call, so kA
// reaches 1 + 15 = 16 before the depth limit stops it.
TEST(CommandLoop, CallsNestAtMostFifteenDeep) {
  std::vector<CommandRecord> s = {assign(variable(kA), number(1), 1),
                                  command(29, {arg(call_arg::label, text("SYSTEM_START"), 3)})};
  GameRun run;
  ASSERT_TRUE(run.start(program(s)));
  run.run(1);
  EXPECT_TRUE(run.reported(101600));
  EXPECT_EQ(run.integer(kA), 16);  // 15 calls made, the 16th refused
}

// With no call to return from, RETURN ends the task, so the assignment after it must not run and
// kA stays 0. In SYSTEM the same command is reported as an error, because that task may not end.
TEST(CommandLoop, ReturnWithoutCallEndsATaskButNotSystem) {
  std::vector<CommandRecord> s = {task_set("t", 5, "LT"), wait_frames(100)};
  std::vector<LabelSpec> labels = {{"LT", static_cast<int32_t>(s.size()), 0, 0, 0}};
  s.push_back(command(61));
  s.push_back(assign(variable(kA), number(1)));
  GameRun run;
  ASSERT_TRUE(run.start(program(s, labels)));
  run.run(2);
  EXPECT_EQ(run.integer(kA), 0);
  EXPECT_FALSE(run.engine.flags.halted);

  GameRun system;
  ASSERT_TRUE(system.start(program({command(61)})));
  system.run(1);
  EXPECT_TRUE(system.reported(101300));
}

// When SYSTEM gives t a new label, t holds one open repeat, one open call and a wait of 1000
// frames. All of these must go: with the old wait kept, LU would not run within three passes, and
// with the old depths kept, the stacks would slowly fill up.
TEST(CommandLoop, PointingATaskAtALabelStartsItAfresh) {
  // t opens a counted loop and a call and waits inside; SYSTEM then points it at LU.
  std::vector<CommandRecord> s = {task_set("t", 5, "LT"), wait_frames(1),
                                  command(76, {arg(task_set_arg::name, text("t"), 3),
                                               arg(task_set_arg::label, text("LU"), 3)}),
                                  wait_frames(1000)};
  std::vector<LabelSpec> labels = {{"LT", static_cast<int32_t>(s.size()), 0, 0, 0}};
  // The exit index lies outside the script but is never used, since the count is endless and
  // nothing breaks out.
  s.push_back(command(41, {arg(repeat_begin_arg::count, number(-1)),
                           target(repeat_begin_arg::exit, 100)}));
  s.push_back(command(29, {arg(call_arg::label, text("LW"), 3)}));
  labels.push_back({"LW", static_cast<int32_t>(s.size()), 0, 0, 0});
  s.push_back(wait_frames(1000));
  labels.push_back({"LU", static_cast<int32_t>(s.size()), 0, 0, 0});
  s.push_back(assign(variable(kA), number(1), 1));
  s.push_back(wait_frames(1000));
  GameRun run;
  ASSERT_TRUE(run.start(program(s, labels)));
  run.run(3);
  ASSERT_FALSE(run.engine.flags.halted) << run.engine.errors.message;
  EXPECT_EQ(run.integer(kA), 1) << "ran at LU in the frame it was pointed there";
  Node* t = find_named_child(run.engine, run.engine.trees.task.root, "t", kNodeObject);
  ASSERT_NE(t, nullptr);
  const auto& task = dynamic_cast<const TaskRecord&>(*t->record);
  EXPECT_EQ(task.call_depth, 0);
  EXPECT_EQ(task.repeat_depth, 0);
  EXPECT_EQ(task.loop_depth, 0);
}

TEST(CommandLoop, ATaskThatEndsItselfAndReturnsIsUnlinkedOnce) {
  // t ends itself by name, then RETURN without a call ends it again; u, last in the list, must
  // keep running and the task root's count must match its list.
  std::vector<CommandRecord> s = {task_set("t", 5, "LT"), task_set("u", 200, "LU"),
                                  wait_frames(1000)};
  std::vector<LabelSpec> labels = {{"LT", static_cast<int32_t>(s.size()), 0, 0, 0}};
  s.push_back(command(77, {arg(task_end_arg::name, text("t"), 3)}));
  s.push_back(command(61));
  labels.push_back({"LU", static_cast<int32_t>(s.size()), 0, 0, 0});
  s.push_back(assign(variable(kA), number(1), 1));
  s.push_back(wait_frames(1));
  s.push_back(go_to("LU"));
  GameRun run;
  ASSERT_TRUE(run.start(program(s, labels)));
  run.run(4);
  ASSERT_FALSE(run.engine.flags.halted) << run.engine.errors.message;
  EXPECT_EQ(run.integer(kA), 3);  // frames 2 to 4
  // A second unlink of the same node would lower the count again or cut neighbours out of the
  // list, so the stored count is compared with one made by walking the siblings.
  const Node* root = run.engine.trees.task.root;
  int32_t listed = 0;
  for (const Node* c = root->first_child; c != nullptr; c = c->next_sibling) {
    listed++;
  }
  EXPECT_EQ(root->child_count, listed);
}

// The task "gone" shares the label LW with "w" but is ended before its turn, so it must not add to
// kA.
TEST(CommandLoop, EndedTasksAreReclaimedSoTheNodeStoreStaysFlat) {
  // Every other frame SYSTEM makes a task that counts once and ends itself, and one that it ends
  // by name before it runs. Two minutes of frames at 60 a second must not grow the node store
  // (an hour costs the same per frame and proves no more, but is too slow for a test under the
  // sanitizers).
  std::vector<CommandRecord> s = {task_set("gone", 6, "LW"),
                                  command(77, {arg(task_end_arg::name, text("gone"), 3)}),
                                  task_set("w", 5, "LW"), wait_frames(1), go_to("SYSTEM_START")};
  std::vector<LabelSpec> labels = {{"LW", static_cast<int32_t>(s.size()), 0, 0, 0}};
  s.push_back(assign(variable(kA), number(1), 1));
  s.push_back(command(77));
  GameRun run;
  ASSERT_TRUE(run.start(program(s, labels)));
  ASSERT_TRUE(run.run(100)) << run.engine.errors.message;
  // The baseline is taken after 100 frames, when the store has reached its steady size, so that
  // the growth at the start does not count as a leak.
  const size_t nodes_early = run.engine.trees.store.nodes.size();
  constexpr int kFrames = 60 * 60 * 2;
  ASSERT_TRUE(run.run(kFrames - 100)) << run.engine.errors.message;
  EXPECT_EQ(run.integer(kA), kFrames / 2);  // WAIT 1 skips every other frame
  EXPECT_EQ(run.engine.trees.store.nodes.size(), nodes_early);
}

// The goto has to add the target label's depth to the depth at which the call was made: 1 + 0 = 1.
// Taking G's 0 as it stands would drop the caller's open loop, and the return would find it
// closed.
TEST(CommandLoop, GotoInsideACallCountsDepthsFromTheCall) {
  // A loop is open when F is called; F jumps to G, whose own loop depth is 0.
  std::vector<CommandRecord> s = {
      command(30, {arg(loop_begin_arg::condition, number(1)), target(loop_begin_arg::exit, 3)}),
      command(29, {arg(call_arg::label, text("F"), 3)}),
      wait_frames(100),
      command(34),
      go_to("G"),
      command(78, {arg(task_get_arg::result, variable(kB)), arg(task_get_arg::loops, number(1))}),
      wait_frames(100)};
  std::vector<LabelSpec> labels = {{"F", 4, 0, 0, 0}, {"G", 5, 0, 0, 0}};
  GameRun run;
  ASSERT_TRUE(run.start(program(s, labels)));
  run.run(1);
  EXPECT_EQ(run.integer(kB), 1);
}

// The task must switch its script number together with its command index, and keep running without
// waiting for the next pass. One pass is enough for kA to become 7.
TEST(CommandLoop, GotoIntoAnotherScriptContinuesThereInTheSamePass) {
  GameProgram p = program({go_to("OTHER")});
  p.scripts.push_back({assign(variable(kA), number(7)), wait_frames(100)});
  // The third field is the script the label belongs to, so OTHER is command 0 of script 1.
  p.labels.push_back({"OTHER", 0, 1, 0, 0});
  GameRun run;
  ASSERT_TRUE(run.start(p));
  run.run(1);
  EXPECT_EQ(run.integer(kA), 7);
  EXPECT_EQ(run.engine.script->current_task->script_number, 1);
}

TEST(CommandLoop, MissingLabelIsReported) {
  GameRun run;
  ASSERT_TRUE(run.start(program({go_to("nowhere")})));
  run.run(1);
  EXPECT_TRUE(run.reported(108180));
  EXPECT_NE(run.engine.errors.message.find("nowhere"), std::string::npos);
}

// The text is made by command 1, when the position has already moved on to command 2. "copy" was
// created at LC, index 5, so finding it at 2 with one endless repeat open shows that both position
// and stack came from the text.
TEST(CommandLoop, TaskStateTextRestoresPositionAndStacks) {
  // SYSTEM opens a counted loop, takes its state text, and a second task restores it.
  std::vector<CommandRecord> s = {
      command(41, {arg(repeat_begin_arg::count, number(-1)), target(repeat_begin_arg::exit, 4)}),
      command(78, {arg(task_get_arg::result, variable(kText)), arg(task_get_arg::state, number(1))}),
      task_set("copy", 5, "LC"),
      command(76, {arg(task_set_arg::name, text("copy"), 3),
                   arg(task_set_arg::state, variable(kText), 3)}),
      wait_frames(100)};
  std::vector<LabelSpec> labels = {{"LC", static_cast<int32_t>(s.size()), 0, 0, 0}};
  s.push_back(wait_frames(100));
  GameRun run;
  ASSERT_TRUE(run.start(program(s, labels)));
  run.run(1);
  ASSERT_FALSE(run.engine.flags.halted) << run.engine.errors.message;
  Node* copy = find_named_child(run.engine, run.engine.trees.task.root, "copy", kNodeObject);
  ASSERT_NE(copy, nullptr);
  auto* task = dynamic_cast<TaskRecord*>(copy->record.get());
  EXPECT_EQ(task->repeat_depth, 1);
  EXPECT_EQ(task->repeats[0].limit, -1);
  EXPECT_EQ(task->command_index, 2);  // SYSTEM's position when the text was made
}

// Each text changes a single value of an otherwise acceptable state, so a refusal points to the
// check for that value. All stacks and positions must be checked before any is applied, because a
// half-restored task could return or loop to a place that does not exist.
TEST(CommandLoop, TaskStateTextThatDoesNotFitIsRefused) {
  // t waits at LT and then returns; SYSTEM restores a text into it first.
  auto made = [](auto change) {
    TaskRecord task;
    // Index 4 is the RETURN in the program below, so an accepted text makes t use its restored
    // call stack straight away.
    task.command_index = 4;
    change(task);
    return make_task_state_text(task, "script0.mvs");
  };
  const struct {
    const char* what;
    std::string text;
    bool refused;
  } cases[] = {
      {"a call back to the start", made([](TaskRecord& t) { t.call_depth = 1; }), false},
      {"call depth 15", made([](TaskRecord& t) { t.call_depth = 15; }), false},
      {"call depth 16", made([](TaskRecord& t) { t.call_depth = 16; }), true},
      {"negative loop depth", made([](TaskRecord& t) { t.loop_depth = -1; }), true},
      {"saved depth beyond the stack",
       made([](TaskRecord& t) {
         t.loop_depth = 1;
         t.loops[0].saved_repeat_depth = 16;
       }),
       true},
      {"negative saved depth",
       made([](TaskRecord& t) {
         t.call_depth = 1;
         t.calls[0].saved_loop_depth = -3;
       }),
       true},
      {"return script that does not exist",
       made([](TaskRecord& t) {
         t.call_depth = 1;
         t.calls[0].return_script = 9;
       }),
       true},
      {"return index past its script",
       made([](TaskRecord& t) {
         t.call_depth = 1;
         t.calls[0].return_index = 500;
       }),
       true},
      {"loop exit past the script",
       made([](TaskRecord& t) {
         t.repeat_depth = 1;
         t.repeats[0].exit = -7;
       }),
       true},
      {"command index past the script", made([](TaskRecord& t) { t.command_index = 99; }), true},
  };
  for (const auto& c : cases) {
    std::vector<CommandRecord> s = {task_set("t", 5, "LT"),
                                    command(76, {arg(task_set_arg::name, text("t"), 3),
                                                 arg(task_set_arg::state, text(c.text), 3)}),
                                    wait_frames(1000)};
    std::vector<LabelSpec> labels = {{"LT", static_cast<int32_t>(s.size()), 0, 0, 0}};
    // LT is command 3 and the script has six commands, which puts the indexes 99 and 500 well past
    // its end.
    s.push_back(wait_frames(1));
    s.push_back(command(61));
    s.push_back(wait_frames(1000));
    GameRun run;
    ASSERT_TRUE(run.start(program(s, labels)));
    run.run(3);
    EXPECT_EQ(run.reported(900000), c.refused) << c.what << ": " << run.engine.errors.message;
    Node* t = find_named_child(run.engine, run.engine.trees.task.root, "t", kNodeObject);
    // An accepted task runs on and its depths change again, so the task itself is examined just
    // for the refused texts.
    if (c.refused) {
      ASSERT_NE(t, nullptr) << c.what;
      const auto& task = dynamic_cast<const TaskRecord&>(*t->record);
      EXPECT_EQ(task.call_depth, 0) << c.what << ": nothing applied";
      EXPECT_EQ(task.loop_depth, 0) << c.what;
    }
  }
}

// The stream has one digit for each character, giving its width in bytes: 1 for A, 2 for the
// two-byte character. Twelve single bytes follow: the space, the 3 of "-12" and the 8 of
// "1.500000", reals being printed with six decimals. Each character has one style entry too, so
// the two lengths must agree.
TEST(MessagePrint, ValuesBecomeCharacterItems) {
  CommandRecord print_text = command(85, {arg(message_print_arg::value, text("A\x82\xA0\t"), 3)});
  CommandRecord print_integer = command(85, {arg(message_print_arg::value, number(-12))});
  CommandRecord print_real =
      command(85, {arg(message_print_arg::value, build::Expression().real(1.5), 2)});
  GameRun run;
  ASSERT_TRUE(run.start(program({print_text, print_integer, print_real, wait_frames(100)})));
  run.run(1);
  ASSERT_FALSE(run.engine.flags.halted) << run.engine.errors.message;
  EXPECT_EQ(run.engine.message->characters, "A\x82\xA0 -121.500000");  // the tab became a space
  EXPECT_EQ(run.engine.message->stream, "12" + std::string(12, '1'));
  EXPECT_EQ(run.engine.message->styles.size(), run.engine.message->stream.size());
}

// A single value may have up to 1024 bytes. The queue must stay below 8190 bytes after adding it:
// 7189 + 1000 = 8189 fits, 7190 + 1000 = 8190 does not.
TEST(MessagePrint, LimitsOfAValueAndOfTheQueue) {
  const struct {
    size_t value_bytes;
    size_t already_queued;
    int32_t code;  // 0: printed
  } cases[] = {{1024, 0, 0}, {1025, 0, 102030}, {1000, 7189, 0}, {1000, 7190, 102000}};
  for (const auto& c : cases) {
    GameRun run;
    ASSERT_TRUE(run.start(program(
        {command(85, {arg(message_print_arg::value, text(std::string(c.value_bytes, 'x')), 3)}),
         wait_frames(100)})));
    // The queue is filled once the game has started but before its first pass, so the print
    // command finds it at the wanted length.
    run.engine.message->characters.assign(c.already_queued, 'q');
    run.run(1);
    if (c.code == 0) {
      EXPECT_FALSE(run.engine.flags.halted) << c.value_bytes << " " << run.engine.errors.message;
      EXPECT_EQ(run.engine.message->characters.size(), c.already_queued + c.value_bytes);
    } else {
      EXPECT_TRUE(run.reported(c.code)) << c.value_bytes << " after " << c.already_queued;
      EXPECT_EQ(run.engine.message->characters.size(), c.already_queued);  // nothing half-added
    }
  }
}

TEST(TaskStateText, RoundTripAndDamagedTexts) {
  TaskRecord task;
  task.loop_depth = 2;
  // The second level is filled in and not the first, which shows that the text carries every open
  // level and not just one.
  task.loops[1] = {7, 9, 1};
  task.call_depth = 1;
  task.calls[0].return_index = 12;
  task.calls[0].return_script = 3;
  task.repeat_depth = 1;
  task.repeats[0] = {4, 8, 0, -2, 5};
  task.command_index = 33;
  std::string text = make_task_state_text(task, "scene.mvs");
  TaskState state;
  ASSERT_TRUE(parse_task_state_text(text, state));
  EXPECT_EQ(state.loops[1].exit, 9);
  EXPECT_EQ(state.calls[0].return_script, 3);
  EXPECT_EQ(state.repeats[0].counter, -2);  // sign-extended from 32 bits
  EXPECT_EQ(state.command_index, 33);
  EXPECT_EQ(state.source_name, "scene.mvs");

  std::string deep = text;
  deep.replace(16, 2, "ba");  // loop depth 16: more than the stacks hold
  // Each text breaks in its own way: nothing at all, a short run of letters, a cut end, a spoiled
  // first pair and a depth out of range. The parser must return false for all of them without
  // reading past the text.
  const std::string damaged[] = {
      "", "abacadaeafagahaj", text.substr(0, text.size() - 3), "zz" + text.substr(2), deep,
  };
  for (const std::string& d : damaged) {
    EXPECT_FALSE(parse_task_state_text(d, state)) << d;
  }
}

TEST(Math, CrcAbsAndRandomThroughTheCommand) {
  constexpr uint16_t kTen = 1030, kOne = 1031, kMinusFive = 1032, kAbc = 1033, kReal = 1034;
  // The operation is chosen by which argument id is present, each with the value 1 as its flag.
  // The operands are passed as variables because the command refuses literals, as the next test
  // checks.
  auto math = [](int op, std::vector<build::ArgumentRecord> operands, uint16_t result) {
    operands.push_back(arg(math_arg::result, variable(result)));
    operands.push_back(arg(static_cast<uint8_t>(op), number(1)));
    return command(46, operands);
  };
  GameProgram p = program({
      math(math_arg::crc, {arg(math_arg::text, variable(kAbc), 3)}, kA),
      math(math_arg::abs, {arg(math_arg::x, variable(kMinusFive))}, kB),
      math(math_arg::random, {arg(math_arg::x, variable(kTen)), arg(math_arg::y, variable(kOne))},
           kCount),
      math(math_arg::sqrt, {arg(math_arg::x, variable(kTen))}, kReal),
      wait_frames(100),
  });
  // These rows add the inputs through their starting values. The text one differs: its start is an
  // expression in the last field, evaluated to give "abc".
  p.declarations.push_back({1, 0, kTen, 1, {}, 10, 0, {}});
  p.declarations.push_back({1, 0, kOne, 1, {}, 1, 0, {}});
  p.declarations.push_back({1, 0, kMinusFive, 1, {}, -5, 0, {}});
  p.declarations.push_back({1, 0, kAbc, 3, {}, 0, 0, build::Expression().text("abc").bytes()});
  p.declarations.push_back({1, 0, kReal, 2, {}, 0, 0, {}});
  GameRun run;
  ASSERT_TRUE(run.start(p));
  run.run(1);
  ASSERT_FALSE(run.engine.flags.halted) << run.engine.errors.message;
  EXPECT_EQ(run.integer(kA), 0x352441C2);  // non-negative: the CRC as unsigned
  EXPECT_EQ(run.integer(kB), 5);
  // The bounds are passed as 10 and then 1, so the command has to put them in order itself.
  EXPECT_GE(run.integer(kCount), 1);
  EXPECT_LE(run.integer(kCount), 10);
  EXPECT_NEAR(read_real(run.engine, kReal, 0), 3.16227766, 1e-6);
}

// With kA and the array elements all 2, the accepted cases compute 2 to the power of 2, so kB must
// be 4. The refused ones would have a usable number as well, except for the text variable; they
// are turned away because the argument is not a plain variable or element.
TEST(Math, OperandsAndResultMustBeNumberVariableElements) {
  constexpr uint16_t kArray = 1040;
  Expression plus_seven = variable(kA);
  plus_seven.integer(7).op('+');
  Expression first_of_array = element(kArray, number(1));
  const struct {
    const char* what;
    uint8_t id;
    Expression value;
    bool refused;
  } cases[] = {
      {"a variable", math_arg::x, variable(kA), false},
      {"an array element", math_arg::x, first_of_array, false},
      {"a literal", math_arg::x, Expression().real(4.0), true},
      {"arithmetic on a variable", math_arg::x, plus_seven, true},
      {"a text variable", math_arg::x, variable(kText), true},
      {"a literal second operand", math_arg::y, number(2), true},
      {"a literal result", math_arg::result, number(3), true},
  };
  for (const auto& c : cases) {
    std::vector<build::ArgumentRecord> a = {arg(math_arg::pow, number(1))};
    // The three lines add the arguments that the case does not supply itself, so each id is given
    // exactly once.
    if (c.id != math_arg::result) a.push_back(arg(math_arg::result, variable(kB)));
    if (c.id != math_arg::x) a.push_back(arg(math_arg::x, variable(kA)));
    if (c.id != math_arg::y) a.push_back(arg(math_arg::y, variable(kA)));
    // An expression starting with the byte 'F' is a real literal and must be marked as type 2; the
    // others are passed as whole numbers, including the text variable, whose type is then found
    // wrong by the command.
    a.push_back(arg(c.id, c.value, c.value.bytes().front() == 'F' ? 2 : 1));
    GameProgram p = program({command(46, a), wait_frames(100)});
    p.declarations.push_back({1, 0, kArray, 1, {3}, 2, 0, {}});
    GameRun run;
    ASSERT_TRUE(run.start(p));
    run.engine.script->variables[kA].integers[0] = 2;
    run.run(1);
    EXPECT_EQ(run.reported(101460), c.refused) << c.what << ": " << run.engine.errors.message;
    if (!c.refused) {
      EXPECT_EQ(run.integer(kB), 4) << c.what;
    }
  }
}

// The bounds come in the wrong order on purpose. With a fixed seed the draws are the same on each
// run, and a thousand of them over ten values make missing 1 or 10 very unlikely.
TEST(Math, RandomInRangeCoversBothBoundsInEitherOrder) {
  std::mt19937 generator(1234);
  bool seen_low = false, seen_high = false;
  for (int i = 0; i < 1000; i++) {
    int64_t v = random_in_range(generator, 10, 1);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 10);
    seen_low |= v == 1;
    seen_high |= v == 10;
  }
  EXPECT_TRUE(seen_low && seen_high);
  EXPECT_EQ(random_in_range(generator, 7, 7), 7);
  // The number of values here is 2 to the 64th, which wraps to 0 in 64 bits, so a remainder by
  // that size would divide by zero. Any result is right, so none is checked.
  int64_t any = random_in_range(generator, INT64_MIN, INT64_MAX);  // the whole range: no division by 0
  (void)any;
}

}  // namespace
}  // namespace mv
