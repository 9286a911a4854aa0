/*
 * Builds the task tree, aims the SYSTEM task at its start label, then runs the tree each frame.
 * The order matters: load_game_scripts looks up the SYSTEM node and its record, which
 * create_system_task must have made.
 */
#include "shell/script_start.h"

#include "script/command_loop.h"
#include "core/errors.h"
#include "script/labels.h"
#include "script/task.h"
#include "script/task_commands.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrNoLabel = 108180;
constexpr char kStartLabel[] = "SYSTEM_START";

}  // namespace

bool create_system_task(Engine& engine) {
  if (!create_tree_roots(engine)) {
    return false;
  }
  Node* task_root = engine.trees.task.root;
  if (new_task_record(engine, task_root) == nullptr) {
    return false;
  }
  // Only direct children of the root get records here.
  for (Node* child = task_root->first_child; child != nullptr; child = child->next_sibling) {
    TaskRecord* task = new_task_record(engine, child);
    if (task == nullptr) {
      return false;
    }
    if (child->name == "SYSTEM") {
      task->system_task = 1;
    }
  }
  return true;
}

bool load_game_scripts(Engine& engine) {
  if (load_script_files(engine) != 0) {
    return false;
  }
  int32_t label_index = find_label(engine.script->labels, kStartLabel);
  if (label_index < 0) {
    report(engine, kErrNoLabel, 1, {kStartLabel});
    return false;
  }
  // A missing node, an empty record and a record of another type all end as null and take the same
  // error path.
  Node* system = find_named_child(engine, engine.trees.task.root, "SYSTEM", kNodeObject);
  auto* task = system != nullptr ? dynamic_cast<TaskRecord*>(system->record.get()) : nullptr;
  if (task == nullptr) {
    report(engine, 900020, 1);
    return false;
  }
  const Label& label = engine.script->labels.labels[static_cast<size_t>(label_index)];
  if (!switch_task_script(engine, *task, label.script_number)) {
    return false;
  }
  // Written only after the switch to the label's script has succeeded.
  task->command_index = label.command_index;
  return true;
}

bool run_command_passes(Engine& engine) {
  ScriptState& s = *engine.script;
  start_frame_watch(engine);
  do {
    // Cleared before each pass, so only a request made during that pass repeats it: one request in
    // the first pass gives two passes and raises pass_counter by 2.
    s.rerun_request = false;
    engine.flags.pass_counter++;
    run_tasks(engine, engine.trees.task.root);
    // Tested before the loop condition, so a halt overrides a pending rerun.
    if (engine.flags.halted) {
      return true;
    }
  } while (s.rerun_request);
  return false;
}

}  // namespace mv
