// DECLARE_NUMBER, DECLARE_REAL, DECLARE_TEXT, ASSIGN and VARIABLE_INFO.
#include "script/variable_commands.h"

#include <cstddef>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "script/arguments.h"
#include "core/errors.h"
#include "script/evaluator.h"
#include "script/system_variables.h"
#include "script/text_convert.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrMalformed = 900000;
constexpr int32_t kErrWrongType = 101140;
constexpr int32_t kErrNotWritable = 101150;
constexpr int32_t kErrEmptyText = 101450;
constexpr int32_t kErrTextTooLong = 102000;
constexpr int32_t kErrNotText = 108220;

int8_t fail(Engine& engine, int32_t code) {
  report_in_script(engine, code, 1);
  return -1;
}

// The declaring commands' target: the variable, evaluated in declare mode, and the indices of
// its outermost brackets as the new sizes.
Variable* declared_variable(Engine& engine, std::vector<int64_t>& sizes) {
  DecodedArguments& args = engine.script->arguments;
  EvaluatorState& ev = engine.script->evaluator;
  if (!args.given(kDeclareTarget)) {
    fail(engine, kErrMalformed);
    return nullptr;
  }
  // Declare mode covers this one evaluation and is switched off before the result is looked at, so
  // a target that fails cannot leave it on for expressions evaluated later.
  ev.declare_mode = true;
  bool ok = evaluate(engine, args.of(kDeclareTarget).expression, kModeInteger);
  ev.declare_mode = false;
  if (!ok) {
    return nullptr;
  }
  if (!ev.reference.seen) {
    fail(engine, kErrMalformed);
    return nullptr;
  }
  if (ev.reference.variable < kFirstUserVariable) {
    fail(engine, kErrNotWritable);
    return nullptr;
  }
  // Copies the sizes out of the evaluator's shared state, where the first index_count entries
  // belong to this target. Brackets holding 3 and 4 give {3, 4}; a target without brackets gives
  // an empty list, which count_elements turns into one element.
  sizes.assign(ev.indices.begin(), ev.indices.begin() + static_cast<std::ptrdiff_t>(ev.index_count));
  return find_variable(engine, ev.reference.variable);  // the evaluator checked it exists
}

// The common frame of the three declaring commands. The callback reads the initial value itself,
// so the target has been evaluated and its sizes copied before that happens.
template <typename Create>
int8_t declare(Engine& engine, Create create) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  std::vector<int64_t> sizes;
  Variable* variable = declared_variable(engine, sizes);
  if (variable == nullptr) {
    return -1;
  }
  return create(*variable, sizes) == 0 ? 0 : -1;
}

// Evaluates the value in the variable's own type, then applies the operator to the element. The
// value comes before the range test, so an error in its expression fails the command even when the
// element is out of range; otherwise such an element is skipped and the command succeeds.
int8_t assign_user(Engine& engine, Variable& v, const VariableReference& ref, uint8_t op,
                   const ArgumentSlot& value) {
  EvaluatorState& ev = engine.script->evaluator;
  switch (v.type) {
    case kTypeInteger: {
      int64_t n = integer_by_selector(engine, value.selector, value.expression);
      if (ev.failed) {
        return -1;
      }
      if (v.in_range(ref.element) &&
          !apply_integer_operator(v.integers[static_cast<size_t>(ref.element)], op, n)) {
        return fail(engine, kErrMalformed);
      }
      return 0;
    }
    case kTypeReal: {
      double r = real_by_selector(engine, value.selector, value.expression);
      if (ev.failed) {
        return -1;
      }
      if (v.in_range(ref.element) &&
          !apply_real_operator(v.reals[static_cast<size_t>(ref.element)], op, r)) {
        return fail(engine, kErrMalformed);
      }
      return 0;
    }
    case kTypeText: {
      // Texts know 0 (replace) and 1 (append); other operators are refused before the value is
      // evaluated.
      if (op > 1) {
        return fail(engine, kErrWrongType);
      }
      std::string text;
      text_by_selector(engine, value.selector, value.expression, text);
      if (ev.failed) {
        return -1;
      }
      if (!v.in_range(ref.element)) {
        return 0;
      }
      if (op == 1) {
        const std::string& current = v.texts[static_cast<size_t>(ref.element)];
        // Only appending is measured here, before the joined text is built; store_text below
        // applies kTextElementLimit to both forms.
        if (current.size() + text.size() > kTextLimit) {  // built in a 4096-byte buffer
          return fail(engine, kErrTextTooLong);
        }
        // The old text goes in front: "ab" with "cd" appended gives "abcd". It is joined in the
        // local string, so the element keeps its content if store_text refuses the result.
        text.insert(0, current);
      }
      return store_text(engine, ref.variable, ref.element, std::string_view(text)) < 0 ? -1 : 0;
    }
    default:
      return fail(engine, kErrWrongType);
  }
}

// System variables take the value as it is: operators do not apply.
int8_t assign_system(Engine& engine, const VariableReference& ref, const ArgumentSlot& value) {
  EvaluatorState& ev = engine.script->evaluator;
  // Type and writability are settled before the value is evaluated. A read-only variable, or one
  // that is neither integer nor text, falls through to kErrNotWritable with its value expression
  // untouched.
  uint8_t type = system_variable_type(ref.variable);
  if (type == kTypeInteger && system_number_writable(ref.variable)) {
    int64_t n = integer_by_selector(engine, value.selector, value.expression);
    if (ev.failed) {
      return -1;
    }
    return write_system_number(engine, ref.variable, ref.element, n) == 0 ? 0 : -1;
  }
  if (type == kTypeText && system_text_writable(ref.variable)) {
    std::string text;
    text_by_selector(engine, value.selector, value.expression, text);
    if (ev.failed) {
      return -1;
    }
    return write_system_text(engine, ref.variable, ref.element, text) == 0 ? 0 : -1;
  }
  return fail(engine, kErrNotWritable);
}

// VARIABLE_INFO's values of a text element; -1 after reporting.
int64_t text_info(Engine& engine, const VariableReference& ref, int selector) {
  if (variable_type(engine, ref.variable) != kTypeText) {
    report_in_script(engine, kErrNotText, 1);
    return -1;
  }
  const std::string* text = read_text(engine, ref.variable, ref.element);
  // Where there is no text to read, empty text is used: the character count is 0, while asking for
  // the character kind reports kErrEmptyText.
  std::string_view t = text != nullptr ? std::string_view(*text) : std::string_view();
  if (selector == kInfoCharacterCount) {
    return static_cast<int64_t>(sjis_character_count(t));
  }
  if (t.empty()) {
    report_in_script(engine, kErrEmptyText, 1,
                     {command_name(engine), argument_name(engine, kInfoVariable)});
    return -1;
  }
  return sjis_char_size(t, 0) == 2 ? 2 : 1;
}

}  // namespace

int8_t command_declare_number(Engine& engine) {
  return declare(engine, [&](Variable& v, const std::vector<int64_t>& sizes) {
    return create_integer_storage(engine, v, sizes, argument_number(engine, kDeclareInitial));
  });
}

int8_t command_declare_real(Engine& engine) {
  return declare(engine, [&](Variable& v, const std::vector<int64_t>& sizes) {
    return create_real_storage(engine, v, sizes, argument_real(engine, kDeclareInitial));
  });
}

int8_t command_declare_text(Engine& engine) {
  return declare(engine, [&](Variable& v, const std::vector<int64_t>& sizes) {
    std::string initial = argument_text(engine, kDeclareInitial);
    return create_text_storage(engine, v, sizes, initial);
  });
}

int8_t command_assign(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  DecodedArguments& args = engine.script->arguments;
  if (args.count < 2) {
    return fail(engine, kErrMalformed);
  }
  const ArgumentSlot& target = args.slots[1];
  const ArgumentSlot& value = args.slots[2];
  EvaluatorState& ev = engine.script->evaluator;
  // The target is evaluated for the reference it leaves in ev.reference; the value it yields is
  // not used, and failure is read from ev.failed.
  evaluate(engine, target.expression, mode_of_selector(target.selector));
  if (ev.failed) {
    return -1;
  }
  if (!ev.reference.seen) {
    return fail(engine, kErrMalformed);
  }
  // Copied because evaluating the value uses the same evaluator state, which may then hold a
  // different reference.
  VariableReference ref = ev.reference;
  if (ref.variable < kFirstUserVariable) {
    return assign_system(engine, ref, value);
  }
  Variable* v = find_variable(engine, ref.variable);  // the evaluator checked it exists
  return assign_user(engine, *v, ref, target.operator_kind, value);
}

int8_t command_variable_info(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  VariableReference subject;
  VariableReference target;
  if (!argument_reference(engine, kInfoVariable, subject) ||
      !argument_reference(engine, kInfoTarget, target)) {
    return fail(engine, kErrMalformed);
  }
  const DecodedArguments& args = engine.script->arguments;
  const Variable* v = subject.variable >= kFirstUserVariable
                          ? find_variable(engine, subject.variable)
                          : nullptr;
  int64_t result = 0;
  // The order of the tests decides when several selectors are given: with both an element count
  // and a type asked for, the element count is stored. System variables have no record here and
  // count as one element with dimension sizes of 0.
  if (args.given(kInfoCharacterKind)) {
    result = text_info(engine, subject, kInfoCharacterKind);
  } else if (args.given(kInfoElementCount)) {
    result = v != nullptr ? v->element_count : 1;
  } else if (args.given(kInfoDimensionSize)) {
    // Dimensions are counted from 1: with sizes {3, 4}, 2 gives dimension_sizes[1] = 4. Dimension
    // 3 gives 0, because set_shape clears the unused entries, and a number outside 1 to
    // kMaxDimensions gives 0 as well.
    int64_t d = argument_number(engine, kInfoDimensionSize);
    result = (v != nullptr && d >= 1 && d <= kMaxDimensions)
                 ? v->dimension_sizes[static_cast<size_t>(d - 1)]
                 : 0;
  } else if (args.given(kInfoCharacterCount)) {
    result = text_info(engine, subject, kInfoCharacterCount);
  } else if (args.given(kInfoType)) {
    result = variable_type(engine, subject.variable);
  } else {
    return 0;
  }
  // text_info has already reported its -1, so the command ends without a second report and without
  // writing the target.
  if (result < 0) {
    return -1;
  }
  return store_number(engine, target.variable, target.element, result) < 0 ? -1 : 0;
}

}  // namespace mv
