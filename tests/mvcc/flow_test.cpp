// Blocks, loops, jumps and calls, compiled and run. The task's own loop depths are read back with
// TASK_GET, so an exit field or a label depth compiled wrong shows as a wrong depth or value.
#include <gtest/gtest.h>

#include "compiled_game.h"

namespace mv::test {
namespace {

// Stores the task's conditional-loop depth, counted-loop depth and call depth into d, r and c.
constexpr const char* kDepths =
    "TASK_GET result=d, loops=1\nTASK_GET result=r, repeats=1\nTASK_GET result=c, calls=1\n";

struct Program {
  CompiledGame g;
  explicit Program(const Sources& sources, int frames = 1) {
    EXPECT_TRUE(g.compile_and_run(sources, frames)) << g.messages();
    EXPECT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  }
  int64_t operator[](const std::string& name) { return g.integer(name); }
};

TEST(Flow, IfChainsTakeOneBranch) {
  struct Case {
    int x;
    int64_t expected;
  };
  for (Case c : {Case{1, 10}, Case{2, 20}, Case{3, 31}, Case{4, 32}, Case{5, 40}}) {
    Program run(game("int x = " + std::to_string(c.x) + "\nint y\nint d\nint r\nint c",
                 "if x == 1 {\n y = 10\n} elif x == 2 {\n y = 20\n} elif x < 5 {\n"
                 " if x == 3 {\n  y = 31\n } else {\n  y = 32\n }\n} else {\n y = 40\n}\n" +
                     std::string(kDepths)));
    EXPECT_EQ(run["y"], c.expected) << "x = " << c.x;
    EXPECT_EQ(run["d"], 0) << "x = " << c.x;
  }
}

TEST(Flow, IfWithoutElseSkipsItsBody) {
  Program run(game("int y = 1\nint d\nint r\nint c", "if y == 2 {\n y = 5\n}\nif y {\n y += 1\n}\n" +
                                                      std::string(kDepths)));
  EXPECT_EQ(run["y"], 2);
  EXPECT_EQ(run["d"], 0);
}

TEST(Flow, WhileBreakAndContinue) {
  Program run(game("int i\nint sum\nint d\nint r\nint c",
               "while i < 100 {\n i += 1\n if i % 2 == 0 {\n  continue\n }\n"
               " if i > 9 {\n  break\n }\n sum += i\n}\n" + std::string(kDepths)));
  EXPECT_EQ(run["sum"], 1 + 3 + 5 + 7 + 9);
  EXPECT_EQ(run["i"], 11);
  EXPECT_EQ(run["d"], 0);
}

TEST(Flow, BreakAndContinueCountLoopsNotIfs) {
  // break 2 from inside an if inside two whiles leaves both; continue 2 restarts the outer one.
  Program run(game("int i\nint j\nint n\nint d\nint r\nint c\nint inner_d",
               "while i < 5 {\n i += 1\n j = 0\n while {\n  j += 1\n  TASK_GET result=inner_d, loops=1\n"
               "  if j == 2 {\n   if i == 2 {\n    continue 2\n   }\n   if i == 4 {\n    break 2\n   }\n"
               "   break\n  }\n  n += 1\n }\n n += 100\n}\n" + std::string(kDepths)));
  // i = 1: n += 1 + 100; i = 2: n += 1, continue; i = 3: n += 101; i = 4: n += 1, leave.
  EXPECT_EQ(run["n"], 101 + 1 + 101 + 1);
  EXPECT_EQ(run["i"], 4);
  EXPECT_EQ(run["inner_d"], 2);
  EXPECT_EQ(run["d"], 0);
}

TEST(Flow, RepeatCountsZeroAndEndless) {
  Program run(game("int a\nint b\nint e\nint n = 3\nint d\nint r\nint c",
               "repeat n {\n a += loop_counter\n}\nrepeat 0 {\n b = 1\n}\nrepeat {\n e += 1\n"
               " if e == 7 {\n  break\n }\n}\n" + std::string(kDepths)));
  EXPECT_EQ(run["a"], 1 + 2 + 3);
  EXPECT_EQ(run["b"], 0);
  EXPECT_EQ(run["e"], 7);
  EXPECT_EQ(run["d"], 0);
  EXPECT_EQ(run["r"], 0);
}

TEST(Flow, LeavingLoopsOfTheOtherKind) {
  // break 2 from a repeat inside a while leaves the while; from a while inside a repeat the
  // repeat; continue 2 goes on with the outer repeat's next round.
  Program run(game("int a\nint b\nint k\nint m\nint d\nint r\nint c",
               "while {\n repeat 5 {\n  a += 1\n  if a == 3 {\n   break 2\n  }\n }\n a = 99\n}\n"
               "repeat 4 {\n m += 1\n while {\n  if m < 3 {\n   continue 2\n  }\n  b += 1\n"
               "  break 2\n }\n}\nrepeat 3 {\n k += 1\n}\n" + std::string(kDepths)));
  EXPECT_EQ(run["a"], 3);
  EXPECT_EQ(run["m"], 3);
  EXPECT_EQ(run["b"], 1);
  EXPECT_EQ(run["k"], 3);
  EXPECT_EQ(run["d"], 0);
  EXPECT_EQ(run["r"], 0);
}

TEST(Flow, GotoOutOfBlocksAndBackInTheSameBlock) {
  // Labels carry the depths of their place: a jump out of three blocks lands at depth 0, a jump
  // back to a label inside the loop keeps the loop's level.
  Program run(game("int i\nint tries\nint d\nint r\nint c\nint at_retry",
               "repeat 3 {\n while {\n  if 1 {\n   goto out\n  }\n }\n}\n*out\n" +
                   std::string(kDepths) +
                   "while tries < 3 {\n*retry\n TASK_GET result=at_retry, loops=1\n tries += 1\n"
                   " if tries < 3 {\n  goto retry\n }\n}\nrepeat 2 {\n i += 1\n}\n"));
  EXPECT_EQ(run["d"], 0);
  EXPECT_EQ(run["r"], 0);
  EXPECT_EQ(run["tries"], 3);
  EXPECT_EQ(run["at_retry"], 1);
  EXPECT_EQ(run["i"], 2);
}

TEST(Flow, CallPassesParametersAndResultsOfEachType) {
  Program run(game("int sum\nreal half\ntext joined\nint eight",
               "call sub(3, 0.5, \"ab\", 4) -> sum, half, joined\n"
               "call count8(1, 2, 3, 4, 5, 6, 7, 8) -> eight\nEND\n"
               "*sub\nreturn arg_int[1] + arg_int[4], arg_real[2] * 3, arg_text[3] + \"!\"\n"
               "*count8\nreturn arg_int[1] + arg_int[2] + arg_int[3] + arg_int[4] + arg_int[5] + "
               "arg_int[6] + arg_int[7] + arg_int[8] * 100"));
  EXPECT_EQ(run["sum"], 7);
  EXPECT_DOUBLE_EQ(run.g.real("half"), 1.5);
  EXPECT_EQ(run.g.text("joined"), "ab!");
  EXPECT_EQ(run["eight"], 28 + 800);
}

TEST(Flow, ReturnFromInsideBlocksRestoresTheCallersDepth) {
  // Called 20 times from inside a loop; a return that left its blocks open would overflow the
  // engine's 15 levels.
  Program run(game("int n\nint found\nint d\nint r\nint c\nint inside",
               "repeat 20 {\n if 1 {\n  call find(n)\n  found += result_int[1]\n"
               "  TASK_GET result=inside, loops=1\n }\n n += 1\n}\n" + std::string(kDepths) +
                   "END\n*find\nwhile {\n repeat 3 {\n  if arg_int[1] % 2 == 0 {\n   return 1\n  }\n"
                   "  return 0\n }\n}"));
  EXPECT_EQ(run["found"], 10);
  EXPECT_EQ(run["inside"], 1);
  EXPECT_EQ(run["d"], 0);
  EXPECT_EQ(run["r"], 0);
  EXPECT_EQ(run["c"], 0);
}

TEST(Flow, IncludedFilesAreScriptsOfTheirOwn) {
  Sources sources = {
      {"game/main.mvs", "include \"lib/util.mvs\"\nint x\nint y\n*SYSTEM_START\n"
                        "call double(21) -> x\ngoto far\n"},
      {"game/lib/util.mvs", "include \"../main.mvs\"\nlocal int calls\n*double\ncalls += 1\n"
                            "return arg_int[1] * 2\n*far\ny = calls\nEND\n"}};
  Program run(sources);
  EXPECT_EQ(run.g.result.scripts.size(), 2u);
  EXPECT_EQ(run["x"], 42);
  EXPECT_EQ(run["y"], 1);
}

TEST(Flow, TaskStartsAtALabel) {
  Program run(game("int worker_ran", "TASK_SET name=\"helper\", label=\"worker\"\nwhile worker_ran == 0 {\n WAIT frames=1\n}\nEND\n"
                                 "*worker\nworker_ran = 1\nreturn"),
          3);
  EXPECT_EQ(run["worker_ran"], 1);
}

}  // namespace
}  // namespace mv::test
