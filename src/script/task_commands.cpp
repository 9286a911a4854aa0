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
  if (refuse_system && path == "SYSTEM") {
    report_in_script(engine, kErrSystemTask, 1, {command_name(engine)});
    return false;
  }
  Node* container = resolve_container(engine, path, engine.trees.task.root);
  if (container == nullptr) {
    return false;
  }
  node = find_named_child(engine, container, last_component(path), kNodeObject);
  return true;
}

int64_t computed_key(int64_t base, uint8_t op, int64_t v) {
  int64_t key = base;
  switch (op) {
    case 0: return v;
    case 1: return static_cast<int64_t>(static_cast<uint64_t>(base) + static_cast<uint64_t>(v));
    case 2: key = static_cast<int64_t>(static_cast<uint64_t>(base) - static_cast<uint64_t>(v)); break;
    case 3: key = static_cast<int64_t>(static_cast<uint64_t>(base) * static_cast<uint64_t>(v)); break;
    case 4:
      if (v == 0 || (base == INT64_MIN && v == -1)) {
        return base;
      }
      key = base / v;
      break;
    default: return base;
  }
  return key <= 0 ? 1 : key;
}

void apply_order_key(Engine& engine, Node* node) {
  const ArgumentSlot& slot = engine.script->arguments.of(task_set_arg::order);
  set_order_key(node, computed_key(node->order_key, slot.operator_kind, slot.number));
}

// Restores a task from its state text; reports and goes on when the text is not one.
void restore_task_state(Engine& engine, TaskRecord& task, const std::string& text) {
  TaskState state;
  if (!parse_task_state_text(text, state)) {
    report_in_script(engine, kErrMalformed, 1);
    return;
  }
  apply_task_state(task, state);
  const ScriptList& list = engine.script->script_list;
  for (size_t n = 0; n < list.source_names.size(); n++) {
    if (sjis_equal_ignore_case(list.source_names[n], state.source_name)) {
      if (n != task.script_number || task.script == nullptr) {
        switch_task_script(engine, task, static_cast<uint16_t>(n));
      }
      return;
    }
  }
  report_in_script(engine, kErrUnknownScript, 1, {command_name(engine), state.source_name});
}

}  // namespace

bool switch_task_script(Engine& engine, TaskRecord& task, uint16_t script_number) {
  if (load_script(engine, script_number) == 0) {
    return false;
  }
  task.script = engine.script->script_list.scripts[script_number].get();
  task.script_number = script_number;
  return true;
}

void end_task(Node* node) {
  TaskRecord* task = task_of(node);
  if (task != nullptr && task->system_task == 0) {
    unlink(node);
  }
}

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
  if (node == nullptr && !args.given(task_set_arg::label)) {
    report_in_script(engine, kErrNotFound, 1, {command_name(engine), path});
    return -1;
  }
  if (args.given(task_set_arg::label)) {
    const std::string& label_name = args.of(task_set_arg::label).text;
    int32_t label_index = find_label(s.labels, label_name);
    if (label_index < 0) {
      report_in_script(engine, kErrNoLabel, 1, {label_name});
      return -1;
    }
    if (node == nullptr) {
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
    if (!switch_task_script(engine, task, label.script_number)) {
      end_task(node);
      return -1;
    }
    task.command_index = label.command_index;
    task.integer_parameters.fill(0);
    task.real_parameters.fill(0);
    for (std::string& text : task.text_parameters) {
      text.clear();
    }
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
    task->run_flag_1 = static_cast<uint8_t>(args.of(task_set_arg::run1).number);
  }
  if (args.given(task_set_arg::run2)) {
    task->run_flag_2 = static_cast<uint8_t>(args.of(task_set_arg::run2).number);
  }
  if (args.given(task_set_arg::state)) {
    restore_task_state(engine, *task, args.of(task_set_arg::state).text);
  }
  if (args.given(task_set_arg::rerun)) {
    s.rerun_request = true;
    if (args.given(task_set_arg::order)) {
      apply_order_key(engine, node);
    }
  }
  return 0;
}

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
    end_task(node);
    return -1;  // the current task's turn ends with it
  }
  if (node == nullptr) {
    report_in_script(engine, kErrNotFound, 1, {command_name(engine), path});
    return -1;
  }
  end_task(node);
  return 0;
}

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
  if (task == nullptr) {
    clear_element(engine, target.variable, target.element);
    return 0;
  }
  const bool text_target = variable_type(engine, target.variable) == kTypeText;
  const std::string* source =
      task->script_number < s.script_list.source_names.size()
          ? &s.script_list.source_names[task->script_number]
          : nullptr;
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

int8_t command_wait(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  TaskRecord* task = engine.script->current_task;
  if (args.given(wait_arg::frames) && args.of(wait_arg::frames).number != 0) {
    task->wait_frames = static_cast<int32_t>(args.of(wait_arg::frames).number);
    return -1;
  }
  if (args.given(wait_arg::ms) && args.of(wait_arg::ms).number != 0) {
    task->wait_until = engine.platform.clock->now_ms() +
                       static_cast<uint32_t>(args.of(wait_arg::ms).number);
    return -1;
  }
  return 0;
}

}  // namespace mv
