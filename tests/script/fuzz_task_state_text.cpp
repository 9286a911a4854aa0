// Parses arbitrary bytes as a task-state text (scripts keep these in variables and save files),
// restores them into the SYSTEM task of a small game and runs it: whatever the text claims, the
// flow commands that read the restored stacks must stay inside them.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalog/command_catalog.h"
#include "script/script_state.h"
#include "script/task.h"
#include "script/task_commands.h"
#include "script/task_state_text.h"
#include "support/game_harness.h"

namespace {

using namespace mv;
using namespace mv::test::prog;
using build::CommandRecord;

// Every command that pops or jumps by the task's stacks, one after another, in two scripts.
std::vector<CommandRecord> stack_commands() {
  return {command(61),       command(34),
          command(44),       command(32),
          command(33),       command(42),
          command(43),       command(31),
          command(11, {arg(loop_test_arg::condition, number(0))}),
          command(28, {arg(goto_arg::label, text("SYSTEM_START"), 3)}),
          command(29, {arg(call_arg::label, text("OTHER"), 3)}),
          wait_frames(1)};
}

test::GameRun& game() {
  static test::GameRun* run = [] {
    auto* r = new test::GameRun;
    test::GameProgram p;
    p.scripts = {stack_commands(), stack_commands()};
    p.labels = {{"SYSTEM_START", 0, 0, 0, 0}, {"OTHER", 3, 1, 2, 1}};
    r->start(p);
    r->engine.script->loop.watchdog_commands = 10000;
    return r;
  }();
  return *run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TaskState state;
  if (parse_task_state_text(text, state)) {
    TaskRecord task;
    apply_task_state(task, state);
    TaskState again;
    if (!parse_task_state_text(make_task_state_text(task, state.source_name), again)) {
      __builtin_trap();  // what was written must read back
    }
  }
  test::GameRun& run = game();
  Node* system = run.engine.trees.task.root->first_child;
  auto* task = dynamic_cast<TaskRecord*>(system->record.get());
  if (task == nullptr) {
    return 0;
  }
  *task = TaskRecord{};
  task->system_task = 1;
  switch_task_script(run.engine, *task, 0);
  run.engine.flags.halted = false;
  run.engine.script->current_task = task;
  run.engine.script->current_task_node = system;
  restore_task_state(run.engine, *task, text);
  run.engine.flags.halted = false;
  run.run(3);
  return 0;
}
