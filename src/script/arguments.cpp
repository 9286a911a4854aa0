/*
 * Decodes the current command's argument records and hands their values to the command's handler.
 * decode_arguments must run first: it stores each argument by position, maps its id to that
 * position, and evaluates and checks it. The argument_ functions then look arguments up by id,
 * reusing the decoded value where the kind allows and evaluating the expression again otherwise.
 * Evaluation leaves the variable it met in the shared evaluator.reference, which the next
 * evaluation may replace, so it is copied at once.
 */
#include "script/arguments.h"

#include "catalog/check_kinds.h"
#include "catalog/command_catalog.h"
#include "common/byte_reader.h"
#include "core/errors.h"
#include "script/task.h"
#include "core/engine.h"
#include "script/script_state.h"
#include "script/variables.h"

namespace mv {

namespace {

constexpr int32_t kErrMalformed = 900000;
constexpr int32_t kErrNotNumberElement = 101460;

// Null when the command list has no entry for the current number. The name functions then give
// empty names, and decoding stops at the first argument.
const CommandInfo* current_command_info(const Engine& engine) {
  const CommandList& list = engine.script->command_list;
  uint8_t number = engine.script->current_command_number;
  return number < list.commands.size() ? &list.commands[number] : nullptr;
}

// The record's expression bytes, or empty when offset and length leave the area.
std::span<const uint8_t> expression_of(const Script& script, int32_t offset, int32_t length) {
  // Both values are known to be non-negative here and are widened before the addition, because
  // 2147483647 + 1 would overflow in 32 bits.
  if (offset < 0 || length < 0 ||
      static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > script.expressions.size()) {
    return {};
  }
  return std::span<const uint8_t>(script.expressions)
      .subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
}

// expression_of returns an empty span both for a bad range and for a valid expression of length 0;
// this test tells the two apart.
bool expression_valid(const Script& script, const ArgumentSlot& slot) {
  return slot.offset >= 0 && slot.length >= 0 &&
         static_cast<uint64_t>(slot.offset) + static_cast<uint64_t>(slot.length) <=
             script.expressions.size();
}

// Arguments the handler reads or writes as variable elements (MATH's operands and result): the
// catalog marks them, and anything but an element of a number variable would silently read or
// write another variable.
bool element_only(uint8_t command, uint8_t id) {
  const catalog::CommandSpec& spec = catalog::command_spec(command);
  return id < spec.arguments.size() && spec.arguments[id].number_element;
}

// Looks at slot.reference, so the argument's expression must have been evaluated before this is
// called.
bool names_number_element(Engine& engine, const ArgumentSlot& slot) {
  if (!names_one_element(slot.expression)) {
    return false;
  }
  uint8_t type = variable_type(engine, slot.reference.variable);
  return type == kTypeInteger || type == kTypeReal;
}

}  // namespace

std::string_view command_name(const Engine& engine) {
  const CommandInfo* info = current_command_info(engine);
  return info != nullptr ? std::string_view(info->name) : std::string_view();
}

std::string_view argument_name(const Engine& engine, int id) {
  const CommandInfo* info = current_command_info(engine);
  if (info == nullptr || id < 0 || static_cast<size_t>(id) >= info->arguments.size()) {
    return {};
  }
  return info->arguments[static_cast<size_t>(id)].name;
}

// Returns 0 when the value passes, or -1 once the failure has been reported. The screen size goes
// along for kinds whose limits depend on it.
int check_argument(Engine& engine, uint8_t kind, int id, int64_t v) {
  const ScriptConfig& config = engine.script->config;
  const catalog::CheckFailure failed =
      catalog::check_value(kind, v, config.screen_width, config.screen_height);
  if (failed.code == 0) {
    return 0;
  }
  const FormatArg command = command_name(engine);
  const FormatArg argument = argument_name(engine, id);
  const long long value = v;
  const long long low = failed.bounds[0];
  const long long high = failed.bounds[1];
  // The number of bounds decides how many arguments the text takes: a value of 2000 against the
  // bounds 1 and 1024 passes five, ending in 2000, 1, 1024.
  switch (failed.bound_count) {
    case 0: report_in_script(engine, failed.code, 1, {command, argument, value}); break;
    case 1: report_in_script(engine, failed.code, 1, {command, argument, value, low}); break;
    default: report_in_script(engine, failed.code, 1, {command, argument, value, low, high}); break;
  }
  return -1;
}

// Returns 0 when all arguments are decoded, and also when there is no task or script, which leaves
// none given. It returns -1 after reporting the first bad argument; those decoded before it stay
// in place, but later records are not read.
int decode_arguments(Engine& engine) {
  ScriptState& s = *engine.script;
  DecodedArguments& args = s.arguments;
  // Positions start at 1, so 0 here means that the id was not given. Without the reset, ids from
  // the previous command would still seem present.
  args.position_of_id.fill(0);
  args.count = 0;
  const TaskRecord* task = s.current_task;
  if (task == nullptr || task->script == nullptr) {
    return 0;
  }
  const Script& script = *task->script;
  const int32_t index = s.current_command_index;
  if (index < 0 || index >= script.command_count) {
    report_in_script(engine, kErrMalformed, 1);
    return -1;
  }
  const CommandInfo* info = current_command_info(engine);
  const uint8_t count = script.argument_count(index);
  const uint8_t* record = script.arguments.data() + script.first_argument[static_cast<size_t>(index)];

  for (int position = 1; position <= count; position++, record += kArgumentRecordSize) {
    ArgumentSlot& slot = args.slots[static_cast<size_t>(position)];
    slot.id = record[kArgumentIdField];
    slot.selector = record[kArgumentSelectorField];
    slot.operator_kind = record[kArgumentOperatorField];
    slot.length = static_cast<int32_t>(load_le32(record + kArgumentLengthField));
    slot.offset = static_cast<int32_t>(load_le32(record + kArgumentOffsetField));
    // An id the command list does not describe has no value kind or check to apply.
    if (info == nullptr || slot.id >= info->arguments.size()) {
      report_in_script(engine, kErrMalformed, 1);
      return -1;
    }
    // Should an id occur twice, the later position replaces the earlier one.
    args.position_of_id[slot.id] = static_cast<uint8_t>(position);
    args.count = static_cast<uint8_t>(position);
    slot.expression = expression_of(script, slot.offset, slot.length);

    const ArgumentInfo& described = info->arguments[slot.id];
    slot.value_kind = described.value_kind;
    // Only these two kinds are evaluated during decoding, so only they need a valid range here.
    if ((described.value_kind == kValueNumber || described.value_kind == kValueText) &&
        !expression_valid(script, slot)) {
      report_in_script(engine, kErrMalformed, 1);
      return -1;
    }
    if (described.value_kind == kValueNumber) {
      slot.number = integer_by_selector(engine, slot.selector, slot.expression);
      slot.reference = s.evaluator.reference;
    } else if (described.value_kind == kValueText) {
      // A number result leaves the buffer: clear it so no earlier command's text shows through.
      slot.text.clear();
      text_by_selector(engine, slot.selector, slot.expression, slot.text);
      slot.reference = s.evaluator.reference;
    }
    // Comes after the evaluation above, which supplies the reference it inspects.
    if (element_only(s.current_command_number, slot.id) && !names_number_element(engine, slot)) {
      report_in_script(engine, kErrNotNumberElement, 1,
                       {command_name(engine), argument_name(engine, slot.id)});
      return -1;
    }
    if (check_argument(engine, described.check_kind, slot.id, slot.number) != 0) {
      return -1;
    }
  }
  return 0;
}

// A number argument keeps its value from decoding, even if the handler has since changed the
// variable it came from. Other kinds are evaluated anew on each call. An argument that was not
// given reads as 0.
int64_t argument_number(Engine& engine, int id) {
  DecodedArguments& args = engine.script->arguments;
  if (!args.given(id)) {
    return 0;
  }
  const ArgumentSlot& slot = args.of(id);
  return slot.value_kind == kValueNumber ? slot.number
                                         : integer_by_selector(engine, slot.selector, slot.expression);
}

// Evaluates every time, because the decoded number is an integer and would have lost the fraction
// of a value such as 2.5.
double argument_real(Engine& engine, int id) {
  DecodedArguments& args = engine.script->arguments;
  if (!args.given(id)) {
    return 0;
  }
  const ArgumentSlot& slot = args.of(id);
  return real_by_selector(engine, slot.selector, slot.expression);
}

// The result refers to a buffer inside the decoded arguments, so copy it if it must survive the
// next decoding. A further call for an argument of a kind other than text rewrites that argument's
// buffer.
const std::string& argument_text(Engine& engine, int id) {
  DecodedArguments& args = engine.script->arguments;
  if (!args.given(id)) {
    // No argument is decoded into slot 0, so its buffer serves as the empty text for all ids not
    // given.
    args.slots[0].text.clear();
    return args.slots[0].text;
  }
  ArgumentSlot& slot = args.slots[args.position_of_id[static_cast<size_t>(id)]];
  if (slot.value_kind != kValueText) {
    slot.text.clear();
    text_by_selector(engine, slot.selector, slot.expression, slot.text);
  }
  return slot.text;
}

// False when the argument was not given or its expression met no variable. In the second case
// `out` has been overwritten all the same, so test the result before using it.
bool argument_reference(Engine& engine, int id, VariableReference& out) {
  DecodedArguments& args = engine.script->arguments;
  if (!args.given(id)) {
    return false;
  }
  const ArgumentSlot& slot = args.of(id);
  if (slot.value_kind == kValueNumber || slot.value_kind == kValueText) {
    out = slot.reference;
  } else {
    evaluate(engine, slot.expression, mode_of_selector(slot.selector));
    out = engine.script->evaluator.reference;
  }
  return out.seen;
}

}  // namespace mv
