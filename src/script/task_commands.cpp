/*
 * Carries out the script commands that create, steer, end, inspect and delay tasks. The commands
 * decode their arguments first, and those that work on a named task resolve it, or fall back to
 * the current one, through find_named_task. A result of 0 lets the calling task go on, while -1
 * ends its turn, after an error as well as after a successful wait. Ending takes two steps:
 * end_task unlinks and queues the node, and reclaim_ended_tasks frees it later, so a queued node
 * must not be freed in between. A saved state is checked against the stacks and scripts before it
 * replaces anything in the task.
 */
#include "script/task_commands.h"

#include <string>

#include "catalog/command_catalog.h"
#include "common/sjis.h"
#include "script/arguments.h"
#include "core/errors.h"
#include "script/labels.h"
#include "script/task.h"
#include "script/task_state_text.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrMalformed = 900000;
constexpr int32_t kErrNotFound = 101400;
constexpr int32_t kErrSystemTask = 101420;
constexpr int32_t kErrGroupName = 101293;
constexpr int32_t kErrNoLabel = 108180;
constexpr int32_t kErrUnknownScript = 102130;
constexpr int32_t kErrWrongType = 101140;

// Yields null for a null node, a node without a record and a record of another kind alike, so
// callers need only one test.
TaskRecord* task_of(Node* node) {
  return node != nullptr ? dynamic_cast<TaskRecord*>(node->record.get()) : nullptr;
}

// Finds the task an argument names, or the current task without a name. `path` gets the
// normalised name. Returns false after reporting a bad name.
bool find_named_task(Engine& engine, int id, bool refuse_system, Node*& node, std::string& path) {
  ScriptState& s = *engine.script;
  node = nullptr;
  path.clear();
  if (!s.arguments.given(id)) {
    node = s.current_task_node;
    if (refuse_system && task_of(node) != nullptr && task_of(node)->system_task != 0) {
      report_in_script(engine, kErrSystemTask, 1, {command_name(engine)});
      return false;
    }
    return true;
  }
  int kind = normalise_path(engine, s.arguments.of(id).text, engine.trees.task.current_group,
                            false, path);
  if (kind < 0) {
    return false;
  }
  if (kind == 1) {
    report_in_script(engine, kErrGroupName, 1, {command_name(engine), path});
    return false;
  }
  // Compared by name before the tree is searched; the unnamed case above tests the record's
  // system_task flag instead.
  if (refuse_system && path == "SYSTEM") {
    report_in_script(engine, kErrSystemTask, 1, {command_name(engine)});
    return false;
  }
  Node* container = resolve_container(engine, path, engine.trees.task.root);
  if (container == nullptr) {
    return false;
  }
  // A task that does not exist is still a success here, with a null node: command_task_set may
  // then create it, command_task_end reports it and command_task_get clears its target.
  node = find_named_child(engine, container, last_component(path), kNodeObject);
  return true;
}


// A task pointed at a label starts afresh there, outside every block and not waiting, as a new
// task does: stacks kept from where it was would send its next RETURN or loop end astray.
void start_at_label(TaskRecord& task, int32_t command_index) {
  // Run flags, message markers and the script itself are left alone, so the caller must already
  // have switched the task to the label's script; command_index means nothing without it.
  task.loop_depth = 0;
  task.loops.fill({});
  task.call_depth = 0;
  for (CallLevel& level : task.calls) {
    level = CallLevel{};
  }
  task.repeat_depth = 0;
  task.repeats.fill({});
  task.wait_frames = 0;
  task.wait_until = 0;
  task.message_wait = 0;
  task.command_index = command_index;
}

// Works from the node's present key, so relative operators build on it: key 5 with add 3 becomes
// 8.
void apply_order_key(Engine& engine, Node* node) {
  const ArgumentSlot& slot = engine.script->arguments.of(task_set_arg::order);
  set_order_key(node, computed_key(node->order_key, slot.operator_kind, slot.number));
}

// The command count of a script, loading it; -1 when it does not exist or cannot be loaded.
int32_t commands_of_script(Engine& engine, uint16_t number) {
  const ScriptList& list = engine.script->script_list;
  // The range test comes first because the number may be a return script taken straight from a
  // saved text.
  if (number >= list.scripts.size() || load_script(engine, number) == 0 ||
      list.scripts[number] == nullptr) {
    return -1;
  }
  return list.scripts[number]->command_count;
}

// Every saved depth fits the stacks and every command index lies within its script (up to its
// command count, where the command loop reports running past the end): a text from a save file
// may be damaged or made by hand.
bool task_state_fits(Engine& engine, const TaskState& s, int32_t command_count) {
  // Saved depths arrive as raw bytes turned into signed ones, so 0xFF shows up as -1 and must be
  // refused as well as 16 and above.
  auto depth_ok = [](int v) { return v >= 0 && v < kTaskStackDepth; };
  auto index_ok = [](int32_t v, int32_t count) { return v >= 0 && v <= count; };
  // The three depths that bound these loops were already limited to 0 to 15 by the parser, which
  // keeps the indexing inside the arrays.
  for (int i = 0; i < s.loop_depth; i++) {
    const ConditionalLoopLevel& l = s.loops[static_cast<size_t>(i)];
    if (!depth_ok(l.saved_repeat_depth) || !index_ok(l.start, command_count) ||
        !index_ok(l.exit, command_count)) {
      return false;
    }
  }
  for (int i = 0; i < s.call_depth; i++) {
    const CallLevel& c = s.calls[static_cast<size_t>(i)];
    // A return index is measured against the script it returns to, which gets loaded for that. If
    // it cannot be loaded the count is -1, and no index satisfies 0 <= v <= -1, so the state is
    // refused.
    if (!depth_ok(c.saved_loop_depth) || !depth_ok(c.saved_repeat_depth) ||
        !index_ok(c.return_index, commands_of_script(engine, c.return_script))) {
      return false;
    }
  }
  for (int i = 0; i < s.repeat_depth; i++) {
    const CountedLoopLevel& r = s.repeats[static_cast<size_t>(i)];
    if (!depth_ok(r.saved_loop_depth) || !index_ok(r.body_start, command_count) ||
        !index_ok(r.exit, command_count)) {
      return false;
    }
  }
  return index_ok(s.command_index, command_count);
}

}  // namespace

// Parses into a local state, finds the script by name, checks that everything fits, and only then
// writes to the task. The order matters: a refused text must leave the running task exactly as it
// was.
bool restore_task_state(Engine& engine, TaskRecord& task, std::string_view text) {
  TaskState state;
  const ScriptList& list = engine.script->script_list;
  int32_t named = -1;  // the script the text names
  bool parsed = parse_task_state_text(text, state);
  if (parsed) {
    // Letter case is ignored and the first matching name wins, since the loop stops as soon as
    // named is set.
    for (size_t n = 0; n < list.source_names.size() && named < 0; n++) {
      if (sjis_equal_ignore_case(list.source_names[n], state.source_name)) {
        named = static_cast<int32_t>(n);
      }
    }
  }
  // An unknown name keeps the task's script, so the stacks must fit that one.
  int32_t count = named >= 0 ? commands_of_script(engine, static_cast<uint16_t>(named))
                             : (task.script != nullptr ? task.script->command_count : 0);
  // A negative count means the named script could not be loaded; nothing has been written to the
  // task yet.
  if (!parsed || count < 0 || !task_state_fits(engine, state, count)) {
    report_in_script(engine, kErrMalformed, 1);
    return false;
  }
  apply_task_state(task, state);
  if (named < 0) {
    report_in_script(engine, kErrUnknownScript, 1, {command_name(engine), state.source_name});
    return false;
  }
  // The switch is skipped when the task already runs this script. Otherwise the stacks just
  // applied belong to the new script, so the task must not run on if the switch fails.
  if (static_cast<uint16_t>(named) != task.script_number || task.script == nullptr) {
    return switch_task_script(engine, task, static_cast<uint16_t>(named));
  }
  return true;
}

// Zero would also come out as the longest wait, so command_wait tests for it before calling. An
// amount of 3000000000 becomes 2147483647.
int32_t clamped_wait(int64_t amount) {
  // Counts beyond 32 bits (the argument check refuses negative ones) are the longest wait:
  // taken as they are they would count down past the 32-bit range.
  return amount >= 1 && amount <= INT32_MAX ? static_cast<int32_t>(amount) : INT32_MAX;
}

// Loads before assigning, so a failure leaves the task on its old script. The script list keeps
// ownership and the task holds a plain pointer. The command index is not touched; callers set it
// to suit the new script.
bool switch_task_script(Engine& engine, TaskRecord& task, uint16_t script_number) {
  if (load_script(engine, script_number) == 0) {
    return false;
  }
  task.script = engine.script->script_list.scripts[script_number].get();
  task.script_number = script_number;
  return true;
}

void end_task(Engine& engine, Node* node) {
  TaskRecord* task = task_of(node);
  // The linked test turns a second call into a no-op, so a node enters ended_tasks once and is
  // freed once.
  if (task == nullptr || task->system_task != 0 || !node->linked) {
    return;
  }
  unlink(node);
  engine.script->ended_tasks.push_back(node);
}

namespace {

// Frees children before their parent. The node itself must already be unlinked, because its own
// parent and siblings are not updated.
void free_subtree(NodeStore& store, Node* node) {
  while (node->first_child != nullptr) {
    Node* child = node->first_child;
    // The link moves on before the child is freed, as next_sibling cannot be read afterwards.
    node->first_child = child->next_sibling;
    free_subtree(store, child);
  }
  free_node(store, node);
}

}  // namespace

void reclaim_ended_tasks(Engine& engine) {
  ScriptState& s = *engine.script;
  for (Node* node : s.ended_tasks) {
    // Both current-task references are dropped together before the node goes, or they would point
    // at freed memory.
    if (s.current_task_node == node) {
      s.current_task_node = nullptr;
      s.current_task = nullptr;
    }
    free_subtree(engine.trees.store, node);
  }
  s.ended_tasks.clear();
}

// Configures an existing task or, when a label is given, starts one there, creating it if needed.
// Later steps override earlier ones: the label sets the starting position, then the run flags are
// stored, then a saved state may replace position and stacks.
int8_t command_task_set(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  ScriptState& s = *engine.script;
  const DecodedArguments& args = s.arguments;
  Node* node = nullptr;
  std::string path;
  if (!find_named_task(engine, task_set_arg::name, false, node, path)) {
    return -1;
  }
  if (node != nullptr && args.given(task_set_arg::order)) {
    apply_order_key(engine, node);
  }
  // Only a label says where a new task would begin, so without one a missing task is an error.
  if (node == nullptr && !args.given(task_set_arg::label)) {
    report_in_script(engine, kErrNotFound, 1, {command_name(engine), path});
    return -1;
  }
  if (args.given(task_set_arg::label)) {
    const std::string& label_name = args.of(task_set_arg::label).text;
    // Looked up before any node is made, so an unknown label leaves no new task behind.
    int32_t label_index = find_label(s.labels, label_name);
    if (label_index < 0) {
      report_in_script(engine, kErrNoLabel, 1, {label_name});
      return -1;
    }
    if (node == nullptr) {
      // A new task's key is worked out from 1: add 4 gives 5, and subtract 3 gives -2, which
      // computed_key raises to 1.
      int64_t key = 1;
      if (args.given(task_set_arg::order)) {
        const ArgumentSlot& slot = args.of(task_set_arg::order);
        key = computed_key(1, slot.operator_kind, slot.number);
      }
      node = create_node_at(engine, path, engine.trees.task.root, kNodeObject, key);
      if (node == nullptr || new_task_record(engine, node) == nullptr) {
        return -1;
      }
    }
    TaskRecord& task = *task_of(node);
    const Label& label = s.labels.labels[static_cast<size_t>(label_index)];
    // Without its script the task has nothing to run, so it is ended, even if it existed before
    // this command.
    if (!switch_task_script(engine, task, label.script_number)) {
      end_task(engine, node);
      return -1;
    }
    start_at_label(task, label.command_index);
    // Cleared first so that parameters not given read as 0 or empty instead of keeping values from
    // an earlier start.
    task.integer_parameters.fill(0);
    task.real_parameters.fill(0);
    for (std::string& text : task.text_parameters) {
      text.clear();
    }
    // Argument ids run consecutively: parameter 3 is k = 2, read from int1 + 2 and stored at index
    // 2.
    for (int k = 0; k < kTaskParameterCount; k++) {
      if (args.given(task_set_arg::int1 + k)) {
        task.integer_parameters[static_cast<size_t>(k)] = args.of(task_set_arg::int1 + k).number;
      }
      if (args.given(task_set_arg::real1 + k)) {
        const ArgumentSlot& slot = args.of(task_set_arg::real1 + k);
        task.real_parameters[static_cast<size_t>(k)] =
            real_by_selector(engine, slot.selector, slot.expression);
      }
    }
  }
  TaskRecord* task = task_of(node);
  if (task == nullptr) {
    return -1;
  }
  if (args.given(task_set_arg::run1)) {
    // Only the low eight bits are kept, so 256 is stored as 0. The two flags are combined bit by
    // bit: 1 and 2 are both nonzero, yet 1 & 2 is 0 and the task does not run.
    task->run_flag_1 = static_cast<uint8_t>(args.of(task_set_arg::run1).number);
  }
  if (args.given(task_set_arg::run2)) {
    task->run_flag_2 = static_cast<uint8_t>(args.of(task_set_arg::run2).number);
  }
  if (args.given(task_set_arg::state)) {
    restore_task_state(engine, *task, args.of(task_set_arg::state).text);  // goes on after a report
  }
  if (args.given(task_set_arg::rerun)) {
    s.rerun_request = true;
    if (args.given(task_set_arg::order)) {
      apply_order_key(engine, node);
    }
  }
  return 0;
}

// Passes refuse_system as true, so the SYSTEM task is reported here rather than silently ignored
// by end_task.
int8_t command_task_end(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  Node* node = nullptr;
  std::string path;
  if (!find_named_task(engine, task_end_arg::name, true, node, path)) {
    return -1;
  }
  if (!engine.script->arguments.given(task_end_arg::name)) {
    end_task(engine, node);
    return -1;  // the current task's turn ends with it
  }
  if (node == nullptr) {
    report_in_script(engine, kErrNotFound, 1, {command_name(engine), path});
    return -1;
  }
  end_task(engine, node);
  return 0;
}

// Stores one property of a task in the result variable. Selectors are tried in id order and the
// first one given decides; later ones are ignored.
int8_t command_task_get(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  ScriptState& s = *engine.script;
  const DecodedArguments& args = s.arguments;
  if (!args.given(task_get_arg::result)) {
    return 0;
  }
  const VariableReference& target = args.of(task_get_arg::result).reference;
  Node* node = nullptr;
  std::string path;
  if (!find_named_task(engine, task_get_arg::name, false, node, path)) {
    return -1;
  }
  TaskRecord* task = task_of(node);
  // A missing task is no error: the target is cleared. Together with selector 0, which stores 1,
  // this lets a script test whether a task exists.
  if (task == nullptr) {
    clear_element(engine, target.variable, target.element);
    return 0;
  }
  const bool text_target = variable_type(engine, target.variable) == kTypeText;
  // Stays null when the script number lies outside the list, and the source name then reads as
  // empty.
  const std::string* source =
      task->script_number < s.script_list.source_names.size()
          ? &s.script_list.source_names[task->script_number]
          : nullptr;
  // The two helpers refuse a target of the wrong kind instead of converting, and their result is
  // the command's own result.
  auto number = [&](int64_t v) -> int8_t {
    if (text_target) {
      report_in_script(engine, kErrWrongType, 1);
      return -1;
    }
    store_number(engine, target.variable, target.element, v);
    return 0;
  };
  auto text = [&](const std::string& v) -> int8_t {
    if (!text_target) {
      report_in_script(engine, kErrWrongType, 1);
      return -1;
    }
    store_text(engine, target.variable, target.element, v);
    return 0;
  };
  for (int id = task_get_arg::first_selector; id <= task_get_arg::first_selector + 12; id++) {
    if (!args.given(id)) {
      continue;
    }
    switch (id - task_get_arg::first_selector) {
      case 0: return number(1);
      case 1: return number(task->run_flag_1);
      case 2: return number(task->run_flag_2);
      case 3: return number(node->order_key);
      case 4: return text(source != nullptr ? *source : std::string());
      case 5: {
        // The line of the command before the command index: for the current task, this one.
        int32_t line = task->script != nullptr ? task->script->line_of(task->command_index - 1) : 0;
        return number(line);
      }
      case 6: return number(task->message_markers[0]);
      case 7: return number(task->message_markers[1]);
      case 8: return number(task->loop_depth);
      case 9: return number(task->call_depth);
      case 10: return number(task->repeat_depth);
      case 11: return number(task->script_number);
      case 12: return text(make_task_state_text(*task, source != nullptr ? *source : ""));
    }
  }
  return 0;
}

// A nonzero frame count wins and the milliseconds are then ignored. If neither amount is given or
// both are 0, the task goes on without losing its turn.
int8_t command_wait(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  TaskRecord* task = engine.script->current_task;
  if (args.given(wait_arg::frames) && args.of(wait_arg::frames).number != 0) {
    task->wait_frames = clamped_wait(args.of(wait_arg::frames).number);
    return -1;
  }
  if (args.given(wait_arg::ms) && args.of(wait_arg::ms).number != 0) {
    // The clock wraps: a wait stays below half its range so that its end compares right.
    uint32_t until = engine.platform.clock->now_ms() +
                     static_cast<uint32_t>(clamped_wait(args.of(wait_arg::ms).number));
    // The sum wraps at 2^32: a clock of 4294967196 plus 100 gives 0, which would read as no wait,
    // so the wait ends one millisecond later instead.
    task->wait_until = until != 0 ? until : 1;  // 0 means no wait
    return -1;
  }
  return 0;
}

int64_t computed_key(int64_t base, uint8_t op, int64_t v) {
  int64_t key = base;
  // Sums, differences and products are formed unsigned because signed overflow is undefined. Only
  // the operators that break out of the switch reach the floor at the end: from 3, subtracting 5
  // gives -2 and so 1, while adding -5 returns -2 as it is.
  switch (op) {
    case 0: return v;
    case 1: return static_cast<int64_t>(static_cast<uint64_t>(base) + static_cast<uint64_t>(v));
    case 2: key = static_cast<int64_t>(static_cast<uint64_t>(base) - static_cast<uint64_t>(v)); break;
    case 3: key = static_cast<int64_t>(static_cast<uint64_t>(base) * static_cast<uint64_t>(v)); break;
    case 4:
      // Both divisions are undefined in C++, so the key stays unchanged and skips the floor.
      // Others truncate: 7 / 2 is 3, and 1 / 2 is 0, which becomes 1.
      if (v == 0 || (base == INT64_MIN && v == -1)) {
        return base;
      }
      key = base / v;
      break;
    default: return base;
  }
  return key <= 0 ? 1 : key;
}

}  // namespace mv
