// One command pass over 20,000 waiting tasks, against a plain loop over the same 20,000 nodes
// that touches each one's record (the least any walk must do). The pass should stay within a
// small factor of the loop: a walk that looks every position up afresh is quadratic.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/engine.h"
#include "ratio_reporter.h"  // bench/
#include "core/object_tree.h"
#include "script/command_loop.h"
#include "script/script_state.h"
#include "script/task.h"
#include "support/game_harness.h"

namespace {

constexpr int kTasks = 20000;

mv::test::GameRun& game() {
  static std::unique_ptr<mv::test::GameRun> run = [] {
    using namespace mv::test::prog;
    auto r = std::make_unique<mv::test::GameRun>();
    mv::test::GameProgram p;
    p.scripts = {{wait_frames(1000000)}};
    p.labels = {{"SYSTEM_START", 0, 0, 0, 0}};
    if (!r->start(p)) {
      return r;
    }
    mv::Node* root = r->engine.trees.task.root;
    for (int i = 0; i < kTasks; i++) {
      mv::Node* node = mv::create_node_at(r->engine, "t" + std::to_string(i), root,
                                          mv::kNodeObject, i % 50);
      mv::TaskRecord* task = node != nullptr ? mv::new_task_record(r->engine, node) : nullptr;
      if (task != nullptr) {
        task->wait_frames = INT32_MAX;  // every task is visited, none runs a command
      }
    }
    return r;
  }();
  return *run;
}

void BM_CommandPass(benchmark::State& state) {
  mv::test::GameRun& run = game();
  if (run.engine.trees.task.root->child_count < kTasks) {
    state.SkipWithError("could not create the tasks");
    return;
  }
  for (auto _ : state) {
    run.engine.flags.pass_counter++;
    mv::run_tasks(run.engine, run.engine.trees.task.root);
  }
}

// The reference: the same nodes from the last to the first, reading each record's wait.
void BM_PlainLoop(benchmark::State& state) {
  mv::test::GameRun& run = game();
  for (auto _ : state) {
    int64_t sum = 0;
    for (mv::Node* n = run.engine.trees.task.root->last_child; n != nullptr;
         n = n->previous_sibling) {
      auto* task = static_cast<mv::TaskRecord*>(n->record.get());
      sum += task != nullptr ? task->wait_frames : 0;
    }
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(BM_CommandPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return mv::bench::run_with_summary(argc, argv, [](const mv::bench::RatioReporter::Times& times) {
    auto pass = times.find("BM_CommandPass");
    auto loop = times.find("BM_PlainLoop");
    if (pass != times.end() && loop != times.end() && loop->second > 0) {
      std::printf("command pass over %d tasks: %.1f us; plain loop over the nodes: %.1f us "
                  "(%.1fx, goal within 5x)\n",
                  kTasks, pass->second, loop->second, pass->second / loop->second);
    }
  });
}
