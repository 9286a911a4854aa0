/*
 * Moves a script task from command to command: jumps, calls with parameters and results,
 * conditional and counted loops, plus a few commands that set switches or end the program.
 * Handlers work on the current TaskRecord, whose call, loop and repeat depths index fixed arrays
 * of levels. A beginning command pushes a level holding the positions that the later break,
 * continue and end commands read, so those need an open level. Each loop kind also saves the depth
 * of the other kind, so that leaving an outer loop drops the inner levels of both. Handlers return
 * 0 to go on and -1 when the command failed or the task ended.
 */
#include "script/flow_commands.h"

#include <string>

#include "catalog/command_catalog.h"
#include "script/arguments.h"
#include "core/errors.h"
#include "script/labels.h"
#include "script/task.h"
#include "script/task_commands.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrNotOpen = 101300;
constexpr int32_t kErrTooDeep = 101600;
constexpr int32_t kErrNoRepeat = 108120;
constexpr int32_t kErrNoLabel = 108180;

constexpr uint8_t kCommandCall = 29;
constexpr uint8_t kCommandLoopBegin = 30;
constexpr uint8_t kCommandRepeatBegin = 41;

// The deepest level a stack may reach: its entries are 0 to 15, and the 16th push is refused.
constexpr int kDeepestLevel = kTaskStackDepth - 1;

// Gives an empty name when the command list has no entry for the number, so an error can be
// reported even then.
std::string_view name_of_command(const Engine& engine, uint8_t number) {
  const CommandList& list = engine.script->command_list;
  return number < list.commands.size() ? std::string_view(list.commands[number].name)
                                       : std::string_view();
}

// Reports a command that ran with no level open and names the opening command it needed. The -1
// lets a handler return this call directly.
int8_t not_open(Engine& engine, uint8_t opening) {
  report_in_script(engine, kErrNotOpen, 1,
                   {command_name(engine), name_of_command(engine, opening)});
  return -1;
}

int8_t too_deep(Engine& engine, uint8_t opening) {
  std::string_view name = name_of_command(engine, opening);
  report_in_script(engine, kErrTooDeep, 1, {name, name, kTaskStackDepth});
  return -1;
}

// The current task is dereferenced unchecked, so the commands that use this may run only while a
// task is current.
TaskRecord& task(Engine& engine) { return *engine.script->current_task; }

// A command-index field of an argument (loop exits, false targets), or 0 when not given.
int32_t index_field(const Engine& engine, int id) {
  const DecodedArguments& args = engine.script->arguments;
  return args.given(id) ? args.of(id).length : 0;
}

// The count n of the break and continue commands: 1 when not given.
int64_t count_argument(const Engine& engine) {
  const DecodedArguments& args = engine.script->arguments;
  // One reader serves four commands because each numbers its count argument 0. The assert stops
  // the build if one of them is renumbered.
  static_assert(loop_break_arg::count == 0 && loop_continue_arg::count == 0 &&
                repeat_break_arg::count == 0 && repeat_continue_arg::count == 0);
  return args.given(loop_break_arg::count) ? args.of(loop_break_arg::count).number : 1;
}

// Decodes the count n of a break or continue (1 when not given) and finds the level it leaves
// to: 1 with n and target set, 0 when n is 0 or less (nothing to do), -1 after reporting.
int level_to_leave(Engine& engine, int depth, uint8_t opening, int64_t& n, int64_t& target) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  n = count_argument(engine);
  // A count of 0 or less turns the command into a no-op: callers return 0 and the task goes on
  // with the next command.
  if (n <= 0) {
    return 0;
  }
  // The target is a 1-based level, so its array slot is target - 1. At depth 3, n = 1 gives 3, the
  // innermost level; n = 3 gives 1, the outermost; n = 4 gives 0, which is refused.
  target = depth - n + 1;
  if (target <= 0) {
    not_open(engine, opening);
    return -1;
  }
  return 1;
}

// Jumps to a label, switching scripts when it lies in another one. False after reporting.
bool jump_to_label(Engine& engine, TaskRecord& t, int32_t label_index) {
  // The index is not checked here. Callers pass one that find_label returned or one they have
  // compared with the table size.
  const Label& label = engine.script->labels.labels[static_cast<size_t>(label_index)];
  // A task without a script needs the switch even when the script numbers agree.
  if (label.script_number != t.script_number || t.script == nullptr) {
    if (!switch_task_script(engine, t, label.script_number)) {
      end_task(engine, engine.script->current_task_node);
      return false;
    }
  }
  // The index belongs to the label's script, so it is set once that script is in place.
  t.command_index = label.command_index;
  return true;
}

// Finds a label by the text of an argument's expression; -1 after reporting 108180.
int32_t label_by_text(Engine& engine, const ArgumentSlot& slot) {
  std::string name;
  text_by_selector(engine, slot.selector, slot.expression, name);
  int32_t index = find_label(engine.script->labels, name);
  if (index < 0) {
    report_in_script(engine, kErrNoLabel, 1, {name});
  }
  return index;
}

// Resets either the results or the parameters of a level, from a zero-based position up to the
// end, and leaves the other set alone.
void clear_values(CallLevel& level, bool results, int from) {
  for (int k = from; k < kTaskParameterCount; k++) {
    size_t i = static_cast<size_t>(k);
    if (results) {
      level.integer_results[i] = 0;
      level.real_results[i] = 0;
      level.text_results[i].clear();
    } else {
      level.integer_parameters[i] = 0;
      level.real_parameters[i] = 0;
      level.text_parameters[i].clear();
    }
  }
}

// Fills values 1..count of a call level from integer, real and text argument ids; the rest are
// cleared. Every value argument is kept unevaluated by the decode and evaluated here by kind.
void take_values(Engine& engine, CallLevel& level, bool results, int count, int integer_id,
                 int real_id, int text_id) {
  const DecodedArguments& args = engine.script->arguments;
  int k = 0;
  // Positions at or beyond count are not looked up, and a count larger than the level can hold
  // stops at kTaskParameterCount.
  for (; k < count && k < kTaskParameterCount; k++) {
    size_t i = static_cast<size_t>(k);
    int64_t& integer = results ? level.integer_results[i] : level.integer_parameters[i];
    double& real = results ? level.real_results[i] : level.real_parameters[i];
    std::string& text = results ? level.text_results[i] : level.text_parameters[i];
    // The three forms of a position are reset together, so an integer from an earlier call cannot
    // stay beside a text given now.
    integer = 0;
    real = 0;
    text.clear();
    // For one position the integer id is tried first, then real, then text. The first one given
    // wins and the other two forms stay empty.
    if (args.given(integer_id + k)) {
      const ArgumentSlot& slot = args.of(integer_id + k);
      integer = integer_by_selector(engine, slot.selector, slot.expression);
    } else if (args.given(real_id + k)) {
      const ArgumentSlot& slot = args.of(real_id + k);
      real = real_by_selector(engine, slot.selector, slot.expression);
    } else if (args.given(text_id + k)) {
      const ArgumentSlot& slot = args.of(text_id + k);
      text_expression(engine, slot.expression, text);
    }
  }
  // k is where the loop stopped, so values left from an earlier use of this level do not show
  // through.
  clear_values(level, results, k);
}

}  // namespace

// Serves commands that need no more than their arguments decoded; a nonzero decode result becomes
// -1.
int8_t command_argument_only(Engine& engine) { return decode_arguments(engine) == 0 ? 0 : -1; }

int8_t command_empty(Engine&) { return 0; }

int8_t command_goto(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  // Without a label the command does nothing and the task runs on.
  if (!args.given(goto_arg::label)) {
    return 0;
  }
  const ArgumentSlot& slot = args.of(goto_arg::label);
  const LabelTable& labels = engine.script->labels;
  int32_t label_index = -1;
  // A length of kResolvedLabelBase or more is not a length but an index that
  // resolve_constant_labels stored at load: label 5 is kept as kResolvedLabelBase + 5. Smaller
  // values are real expression lengths, and those labels are found by their text.
  if (slot.length >= kResolvedLabelBase &&
      static_cast<size_t>(slot.length - kResolvedLabelBase) < labels.labels.size()) {
    label_index = slot.length - kResolvedLabelBase;
  } else {
    label_index = label_by_text(engine, slot);
    if (label_index < 0) {
      return -1;
    }
  }
  TaskRecord& t = task(engine);
  const Label& label = labels.labels[static_cast<size_t>(label_index)];
  int loop_depth = label.loop_depth;
  int repeat_depth = label.repeat_depth;
  if (t.call_depth > 0) {
    // Depths inside a called label count from where the call was made.
    const CallLevel& call = t.calls[static_cast<size_t>(t.call_depth - 1)];
    // A call made inside two loops saves a loop depth of 2, so a label at depth 1 within the
    // called code gives 3. Without the sum, the jump would drop the caller's loops.
    loop_depth += call.saved_loop_depth;
    repeat_depth += call.saved_repeat_depth;
  }
  // Both depths are checked as int before they are narrowed to int8_t and before the task is
  // changed, so a refused jump leaves the task as it was.
  if (loop_depth > kDeepestLevel) {
    return too_deep(engine, kCommandLoopBegin);
  }
  if (repeat_depth > kDeepestLevel) {
    return too_deep(engine, kCommandRepeatBegin);
  }
  t.loop_depth = static_cast<int8_t>(loop_depth);
  t.repeat_depth = static_cast<int8_t>(repeat_depth);
  return jump_to_label(engine, t, label_index) ? 0 : -1;
}

// A call uses two neighbouring levels: the parameters go into the callee's, at call_depth + 1,
// while the return position and loop depths go into the caller's, at call_depth.
int8_t command_call(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  TaskRecord& t = task(engine);
  // The callee's level is one above the current depth, so a call at depth 14 fills the last entry,
  // 15, and one at depth 15 is refused.
  if (t.call_depth >= kDeepestLevel) {
    return too_deep(engine, kCommandCall);
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(call_arg::label)) {
    return 0;
  }
  // Parameters k = 1..8: integer id k, real id k + 7, text id k + 15.
  CallLevel& callee = t.calls[static_cast<size_t>(t.call_depth + 1)];
  // One is taken off the argument count because the label is an argument too. The values are
  // evaluated while call_depth still names the caller.
  take_values(engine, callee, false, engine.script->current_argument_count - 1,
              call_arg::first_int, call_arg::first_real, call_arg::first_text);

  const ArgumentSlot& slot = args.of(call_arg::label);
  const LabelTable& labels = engine.script->labels;
  // The 16-bit index stored at load is spread over two fields. Label 300 is 256 + 44, so the
  // selector holds 44 and operator_kind holds 1. Zero also stands for unresolved, so label 0 goes
  // through the lookup by text.
  int32_t label_index = slot.selector | (slot.operator_kind << 8);  // resolved at load
  if (label_index == 0 || static_cast<size_t>(label_index) >= labels.labels.size()) {
    label_index = label_by_text(engine, slot);
    if (label_index < 0) {
      return -1;
    }
  }
  CallLevel& caller = t.calls[static_cast<size_t>(t.call_depth)];
  // While a handler runs, command_index already names the next command, so the return goes on
  // after the call.
  caller.return_index = t.command_index;
  caller.return_script = t.script_number;
  caller.saved_loop_depth = t.loop_depth;
  caller.saved_repeat_depth = t.repeat_depth;
  t.call_depth++;
  return jump_to_label(engine, t, label_index) ? 0 : -1;
}

int8_t command_return(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  TaskRecord& t = task(engine);
  // With no call open, a return ends an ordinary task. The -1 comes without an error report in
  // that case, whereas a task with system_task set gets the error instead.
  if (t.call_depth <= 0) {
    if (t.system_task != 0) {
      return not_open(engine, kCommandCall);
    }
    end_task(engine, engine.script->current_task_node);
    return -1;
  }
  // Results k = 1..8: integer id k - 1, real id k + 6, text id k + 14.
  CallLevel& level = t.calls[static_cast<size_t>(t.call_depth)];
  // No label is among these arguments, so the count is used whole. A return without arguments
  // clears the results of the level.
  take_values(engine, level, true, engine.script->current_argument_count,
              return_arg::first_int, return_arg::first_real, return_arg::first_text);
  // The results stay in the level just left, one above the new depth, until another call or return
  // writes there.
  t.call_depth--;
  const CallLevel& back = t.calls[static_cast<size_t>(t.call_depth)];
  if (back.return_script != t.script_number || t.script == nullptr) {
    if (!switch_task_script(engine, t, back.return_script)) {
      end_task(engine, engine.script->current_task_node);
      return -1;
    }
  }
  t.command_index = back.return_index;
  return 0;
}

int8_t command_loop_begin(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  TaskRecord& t = task(engine);
  if (t.loop_depth >= kTaskStackDepth - 1) {
    return too_deep(engine, kCommandLoopBegin);
  }
  ConditionalLoopLevel& level = t.loops[static_cast<size_t>(t.loop_depth)];
  // The start is this command itself, not the one after it, so a continue comes back here, tests
  // the condition again and pushes the level again.
  level.start = engine.script->current_command_index;
  // Lets a break or continue drop the repeats that were opened inside this loop.
  level.saved_repeat_depth = t.repeat_depth;
  level.exit = index_field(engine, loop_begin_arg::exit);
  t.loop_depth++;
  const DecodedArguments& args = engine.script->arguments;
  // A missing condition counts as true. The level is already pushed when the condition is false,
  // so closing it is left to the commands jumped to.
  if (args.given(loop_begin_arg::condition) && args.of(loop_begin_arg::condition).number == 0) {
    int32_t false_target = index_field(engine, loop_begin_arg::otherwise);
    // A false target of 0 means none was given, and the loop's own exit is used.
    t.command_index = false_target != 0 ? false_target : level.exit;
  }
  return 0;
}

int8_t command_loop_test(Engine& engine) {
  TaskRecord& t = task(engine);
  if (t.loop_depth <= 0) {
    return not_open(engine, kCommandLoopBegin);
  }
  // A test without arguments passes, and the decode is skipped.
  if (engine.script->current_argument_count == 0) {
    return 0;
  }
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (args.given(loop_test_arg::condition) && args.of(loop_test_arg::condition).number == 0) {
    int32_t false_target = index_field(engine, loop_test_arg::otherwise);
    t.command_index = false_target != 0
                          ? false_target
                          : t.loops[static_cast<size_t>(t.loop_depth - 1)].exit;
  }
  return 0;
}

// Jumps to the exit of the innermost loop but leaves its level open; command_loop_end is what
// lowers the depth.
int8_t command_loop_exit(Engine& engine) {
  TaskRecord& t = task(engine);
  if (t.loop_depth <= 0) {
    return not_open(engine, kCommandLoopBegin);
  }
  t.command_index = t.loops[static_cast<size_t>(t.loop_depth - 1)].exit;
  return 0;
}

int8_t command_loop_break(Engine& engine) {
  TaskRecord& t = task(engine);
  int64_t n = 0, target = 0;
  int found = level_to_leave(engine, t.loop_depth, kCommandLoopBegin, n, target);
  if (found <= 0) {
    return static_cast<int8_t>(found);
  }
  const ConditionalLoopLevel& level = t.loops[static_cast<size_t>(target - 1)];
  // The level being left stays open at its exit. At depth 3 with n = 2 the target is 2: the depth
  // becomes 2 and the task goes on at loops[1].exit.
  t.loop_depth = static_cast<int8_t>(target);
  t.command_index = level.exit;
  t.repeat_depth = level.saved_repeat_depth;
  return 0;
}

int8_t command_loop_continue(Engine& engine) {
  TaskRecord& t = task(engine);
  int64_t n = 0, target = 0;
  int found = level_to_leave(engine, t.loop_depth, kCommandLoopBegin, n, target);
  if (found <= 0) {
    return static_cast<int8_t>(found);
  }
  const ConditionalLoopLevel& level = t.loops[static_cast<size_t>(target - 1)];
  t.command_index = level.start;
  t.repeat_depth = level.saved_repeat_depth;
  // At depth 3 with n = 2 the task returns to loops[1].start with depth 1, and the beginning
  // raises it to 2. Keeping depth 2 here would add a level on every pass.
  t.loop_depth = static_cast<int8_t>(t.loop_depth - n);  // the loop's beginning pushes again
  return 0;
}

// Closes the innermost level and lets the task run on. Going back for another pass is the work of
// command_loop_continue.
int8_t command_loop_end(Engine& engine) {
  TaskRecord& t = task(engine);
  if (t.loop_depth <= 0) {
    return not_open(engine, kCommandLoopBegin);
  }
  t.loop_depth--;
  t.loops[static_cast<size_t>(t.loop_depth)].exit = 0;
  return 0;
}

int8_t command_repeat_begin(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  TaskRecord& t = task(engine);
  if (t.repeat_depth >= kTaskStackDepth - 1) {
    return too_deep(engine, kCommandRepeatBegin);
  }
  CountedLoopLevel& level = t.repeats[static_cast<size_t>(t.repeat_depth)];
  // Unlike a conditional loop, a repeat goes back to the command after its beginning, so the count
  // is evaluated once and the level is not pushed again.
  level.body_start = t.command_index;
  level.saved_loop_depth = t.loop_depth;
  level.exit = index_field(engine, repeat_begin_arg::exit);
  const DecodedArguments& args = engine.script->arguments;
  level.counter = 1;
  // A missing count is 0 and skips the body, while -1 repeats without end.
  level.limit = args.given(repeat_begin_arg::count) ? args.of(repeat_begin_arg::count).number : 0;
  t.repeat_depth++;
  // The level is already pushed, so the jump goes to its REPEAT_END, where counter 0 against limit
  // 0 closes it.
  if (level.limit == 0) {
    level.counter = 0;
    t.command_index = level.exit;
  }
  return 0;
}

int8_t command_repeat_end(Engine& engine) {
  TaskRecord& t = task(engine);
  if (t.repeat_depth <= 0) {
    report_in_script(engine, kErrNoRepeat, 1);
    return -1;
  }
  CountedLoopLevel& level = t.repeats[static_cast<size_t>(t.repeat_depth - 1)];
  // The counter is the number of the pass just finished. With limit 3 the test fails at 1 and 2
  // and holds at 3, so the body runs three times. A limit of -2 holds at once, after one pass.
  if (level.limit != -1 && level.counter >= level.limit) {
    level.counter = 0;
    level.limit = 0;
    t.repeat_depth--;
    level.body_start = 0;
    return 0;
  }
  level.counter++;
  t.command_index = level.body_start;
  // Conditional loops that the body opened and did not close are dropped before the next pass.
  t.loop_depth = level.saved_loop_depth;
  return 0;
}

namespace {

// Break and continue both jump to the REPEAT_END of the target level and leave that level open. A
// break zeroes counter and limit, so the end finds 0 >= 0 and closes the level; a continue keeps
// them, so the end counts the pass and starts another if any is left.
int8_t leave_repeat(Engine& engine, bool reset_counter) {
  TaskRecord& t = task(engine);
  int64_t n = 0, target = 0;
  int found = level_to_leave(engine, t.repeat_depth, kCommandRepeatBegin, n, target);
  if (found <= 0) {
    return static_cast<int8_t>(found);
  }
  CountedLoopLevel& level = t.repeats[static_cast<size_t>(target - 1)];
  t.repeat_depth = static_cast<int8_t>(target);
  t.command_index = level.exit;  // the level's REPEAT_END
  t.loop_depth = level.saved_loop_depth;
  if (reset_counter) {
    level.counter = 0;
    level.limit = 0;
  }
  return 0;
}

}  // namespace

int8_t command_repeat_break(Engine& engine) { return leave_repeat(engine, true); }

int8_t command_repeat_continue(Engine& engine) { return leave_repeat(engine, false); }

int8_t command_end(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (args.given(end_arg::relaunch)) {
    // Only the low byte decides, so 256 counts as no. When the argument is missing, the flag keeps
    // its earlier value.
    engine.flags.relaunch = (args.of(end_arg::relaunch).number & 0xFF) != 0;
  }
  engine.flags.halted = true;
  return 0;
}

int8_t command_label_exists(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  // The exists argument has to be present, but its value is not read. If any of the three is
  // missing, the result variable stays unchanged.
  if (!args.given(label_exists_arg::exists) || !args.given(label_exists_arg::label) ||
      !args.given(label_exists_arg::result)) {
    return 0;
  }
  const VariableReference& target = args.of(label_exists_arg::result).reference;
  bool exists = find_label(engine.script->labels, args.of(label_exists_arg::label).text) >= 0;
  store_number(engine, target.variable, target.element, exists ? 1 : 0);
  return 0;
}

int8_t command_option_set(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  auto& switches = engine.script->flow.option_switches;
  for (int i = 0; i < option_set_arg::option_count; i++) {
    int id = option_set_arg::first_option + i;
    if (args.given(id)) {
      // Options not given keep their setting. The value is cut to 8 bits, so 256 is stored as 0.
      switches[static_cast<size_t>(i)] = static_cast<uint8_t>(args.of(id).number);
    }
  }
  return 0;
}

int8_t command_input_options(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  InputOptions& o = engine.script->flow.input_options;
  if (args.given(input_options_arg::key_scan)) {
    o.key_scan = static_cast<uint32_t>(args.of(input_options_arg::key_scan).number);
  }
  if (args.given(input_options_arg::input)) {
    o.input_flag = static_cast<uint8_t>(args.of(input_options_arg::input).number);
  }
  if (args.given(input_options_arg::third)) {
    uint8_t value = static_cast<uint8_t>(args.of(input_options_arg::third).number);
    // State and flag change only on a step between 0 and 1. Repeating a value leaves them alone,
    // and so does going from 5 to 0, though the switch itself takes the new value.
    if (o.third_switch == 1 && value == 0) {
      o.third_state = 2;
      o.third_flag = 0;
    } else if (o.third_switch == 0 && value == 1) {
      o.third_state = 1;
      o.third_flag = 1;
    }
    o.third_switch = value;
  }
  return 0;
}

}  // namespace mv
