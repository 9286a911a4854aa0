/*
 * Holds the typed storage of script variables and creates, reads and writes it by variable number
 * and element. Numbers below kFirstUserVariable go to the system variable functions; the others
 * index the script's variable table. Creation checks the sizes, fills a fresh record and then
 * moves it in, so data and shape change together. For user variables a store gives 0 when written,
 * 1 when the element is out of range and -1 after a reported error, while a read reports nothing
 * and gives 0 or null. The operator functions act on an element the caller has found.
 */
#include "script/variables.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/errors.h"
#include "script/system_variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrNoMemory = 100010;
constexpr int32_t kErrTooManyElements = 101100;
constexpr int32_t kErrNoElements = 101110;
constexpr int32_t kErrWrongType = 101140;
constexpr int32_t kErrTextTooLong = 102000;
constexpr int32_t kErrNoSuchVariable = 108010;

// Checks the sizes and fills the record's dimension fields once storage exists.
void set_shape(Variable& variable, uint8_t type, std::span<const int64_t> sizes, int64_t count) {
  // Does no checks itself: create_storage has limited the number of sizes and their product
  // beforehand, which the array index and the int32_t casts rely on.
  variable.type = type;
  variable.dimension_count = static_cast<uint8_t>(sizes.size());
  variable.dimension_sizes.fill(0);
  for (size_t i = 0; i < sizes.size(); i++) {
    variable.dimension_sizes[i] = static_cast<int32_t>(sizes[i]);
  }
  variable.element_count = count;
}

// Runs the allocation; a failure reports 100010 and leaves the variable as it was.
template <typename Fill>
int create_storage(Engine& engine, Variable& variable, uint8_t type, std::span<const int64_t> sizes,
                   Fill fill) {
  if (sizes.size() > kMaxDimensions) {
    report_in_script(engine, kErrTooManyElements, 1, {kElementLimit});
    return -1;
  }
  int64_t count = count_elements(engine, sizes);
  if (count < 0) {
    return -1;
  }
  Variable fresh;
  try {
    fill(fresh, static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    report_in_script(engine, kErrNoMemory, 1);
    return -1;
  }
  // All three vectors are replaced, so declaring again with a different type also drops the old
  // data: an integer array declared again as text ends with integers empty and texts filled.
  variable.integers = std::move(fresh.integers);
  variable.reals = std::move(fresh.reals);
  variable.texts = std::move(fresh.texts);
  set_shape(variable, type, sizes, count);
  return 0;
}

// The user variable's record; reports 108010 when it is beyond the table.
Variable* user_variable(Engine& engine, int32_t number) {
  Variable* v = find_variable(engine, number);
  if (v == nullptr) {
    report_in_script(engine, kErrNoSuchVariable, 1);
  }
  return v;
}

int64_t wrapping(uint64_t v) { return static_cast<int64_t>(v); }

}  // namespace

// Reports nothing and does not tell system numbers from user ones, so that has to be settled by
// the caller. The pointer leads into the table's vector and holds only until the table is resized.
Variable* find_variable(Engine& engine, int32_t number) {
  std::vector<Variable>& table = engine.script->variables;
  if (number < 0 || static_cast<size_t>(number) >= table.size()) {
    return nullptr;
  }
  return &table[static_cast<size_t>(number)];
}

int64_t count_elements(Engine& engine, std::span<const int64_t> sizes) {
  // Judged by sign and a magnitude that stops growing past the limit, so 8 sizes of up to 2^63
  // each cannot overflow.
  bool negative = false;
  // Starts at 1, so an empty size list counts as one element.
  int64_t magnitude = 1;
  for (int64_t size : sizes) {
    if (size == 0) {
      report_in_script(engine, kErrNoElements, 1);
      return -1;
    }
    negative ^= size < 0;
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude 2^63 has no
    // int64_t form.
    uint64_t m = size < 0 ? 0 - static_cast<uint64_t>(size) : static_cast<uint64_t>(size);
    // m is tested alone first, so the product is formed from factors no larger than kElementLimit
    // + 1. Once magnitude is past the limit it stays there, since each later size is at least 1 in
    // magnitude.
    if (m > static_cast<uint64_t>(kElementLimit) ||
        static_cast<uint64_t>(magnitude) * m > static_cast<uint64_t>(kElementLimit)) {
      magnitude = kElementLimit + 1;
    } else {
      magnitude *= static_cast<int64_t>(m);
    }
  }
  // The sign is judged before the magnitude, so a negative product past the limit reports
  // kErrNoElements.
  if (negative) {
    report_in_script(engine, kErrNoElements, 1);
    return -1;
  }
  if (magnitude > kElementLimit) {
    report_in_script(engine, kErrTooManyElements, 1, {kElementLimit});
    return -1;
  }
  return magnitude;
}

int create_integer_storage(Engine& engine, Variable& variable, std::span<const int64_t> sizes,
                           int64_t initial) {
  return create_storage(engine, variable, kTypeInteger, sizes,
                        [&](Variable& v, size_t n) { v.integers.assign(n, initial); });
}

int create_real_storage(Engine& engine, Variable& variable, std::span<const int64_t> sizes,
                        double initial) {
  return create_storage(engine, variable, kTypeReal, sizes,
                        [&](Variable& v, size_t n) { v.reals.assign(n, initial); });
}

int create_text_storage(Engine& engine, Variable& variable, std::span<const int64_t> sizes,
                        std::string_view initial) {
  if (initial.size() > kTextElementLimit) {
    report_in_script(engine, kErrTextTooLong, 1);
    return -1;
  }
  return create_storage(engine, variable, kTypeText, sizes, [&](Variable& v, size_t n) {
    v.texts.assign(n, std::string(initial));
  });
}

int store_number(Engine& engine, int32_t number, int64_t element, int64_t value) {
  if (number >= 0 && number < kFirstUserVariable) {
    if (system_variable_type(number) == kTypeText) {
      report_in_script(engine, kErrWrongType, 1);
      return -1;
    }
    return write_system_number(engine, number, element, value);
  }
  Variable* v = user_variable(engine, number);
  if (v == nullptr) {
    return -1;
  }
  if (v->type != kTypeInteger && v->type != kTypeReal) {
    report_in_script(engine, kErrWrongType, 1);
    return -1;
  }
  // An element out of range is no error: nothing is reported or written, and callers that test for
  // a negative result carry on.
  if (!v->in_range(element)) {
    return 1;
  }
  if (v->type == kTypeInteger) {
    v->integers[static_cast<size_t>(element)] = value;
  } else {
    // Beyond 2^53 a double cannot hold every integer: 9007199254740993 is stored as
    // 9007199254740992.
    v->reals[static_cast<size_t>(element)] = static_cast<double>(value);
  }
  return 0;
}

int store_real(Engine& engine, int32_t number, int64_t element, double value) {
  Variable* v = number >= kFirstUserVariable ? user_variable(engine, number) : nullptr;
  // Only a user variable of type real takes the value unchanged; otherwise it goes through
  // store_number truncated toward zero, so 2.9 becomes 2 and -2.9 becomes -2.
  if (v != nullptr && v->type == kTypeReal) {
    if (!v->in_range(element)) {
      return 1;
    }
    v->reals[static_cast<size_t>(element)] = value;
    return 0;
  }
  // user_variable has already reported this one; going on to store_number would report it a second
  // time.
  if (number >= kFirstUserVariable && v == nullptr) {
    return -1;
  }
  return store_number(engine, number, element, truncate_real(value));
}

int store_text(Engine& engine, int32_t number, int64_t element, std::string_view text) {
  if (number >= 0 && number < kFirstUserVariable) {
    if (system_variable_type(number) != kTypeText) {
      report_in_script(engine, kErrWrongType, 1);
      return -1;
    }
    return write_system_text(engine, number, element, text);
  }
  Variable* v = user_variable(engine, number);
  if (v == nullptr) {
    return -1;
  }
  if (v->type != kTypeText) {
    report_in_script(engine, kErrWrongType, 1);
    return -1;
  }
  // The range is tested before the length, so an overlong text for an element that does not exist
  // gives 1 and no report.
  if (!v->in_range(element)) {
    return 1;
  }
  if (text.size() > kTextElementLimit) {
    report_in_script(engine, kErrTextTooLong, 1);
    return -1;
  }
  try {
    v->texts[static_cast<size_t>(element)].assign(text);
  } catch (const std::bad_alloc&) {
    report_in_script(engine, kErrNoMemory, 1);
    return -1;
  }
  return 0;
}

int store_text(Engine& engine, int32_t number, int64_t element, const char* text) {
  return store_text(engine, number, element, std::string_view(text != nullptr ? text : ""));
}

int clear_element(Engine& engine, int32_t number, int64_t element) {
  if (variable_type(engine, number) == kTypeText) {
    return store_text(engine, number, element, std::string_view());
  }
  // A missing or untyped user variable takes this path too, and store_number reports the error.
  return store_number(engine, number, element, 0);
}

int64_t read_integer(Engine& engine, int32_t number, int64_t element) {
  if (number >= 0 && number < kFirstUserVariable) {
    if (system_variable_type(number) == kTypeReal) {
      return truncate_real(read_system_real(engine, number, element));
    }
    return read_system_number(engine, number, element);
  }
  Variable* v = find_variable(engine, number);
  // Missing variables, elements out of range and, further down, text variables read as 0 without a
  // report.
  if (v == nullptr || !v->in_range(element)) {
    return 0;
  }
  if (v->type == kTypeInteger) {
    return v->integers[static_cast<size_t>(element)];
  }
  if (v->type == kTypeReal) {
    return truncate_real(v->reals[static_cast<size_t>(element)]);
  }
  return 0;
}

double read_real(Engine& engine, int32_t number, int64_t element) {
  if (number >= 0 && number < kFirstUserVariable) {
    if (system_variable_type(number) == kTypeReal) {
      return read_system_real(engine, number, element);
    }
    return static_cast<double>(read_system_number(engine, number, element));
  }
  Variable* v = find_variable(engine, number);
  if (v == nullptr || !v->in_range(element)) {
    return 0;
  }
  if (v->type == kTypeReal) {
    return v->reals[static_cast<size_t>(element)];
  }
  if (v->type == kTypeInteger) {
    return static_cast<double>(v->integers[static_cast<size_t>(element)]);
  }
  return 0;
}

// For a user variable the pointer leads to the element itself, so a later store to it changes the
// text seen through it. Null covers a missing variable, a different type and an element out of
// range alike.
const std::string* read_text(Engine& engine, int32_t number, int64_t element) {
  if (number >= 0 && number < kFirstUserVariable) {
    if (system_variable_type(number) != kTypeText) {
      return nullptr;
    }
    return read_system_text(engine, number, element);
  }
  Variable* v = find_variable(engine, number);
  if (v == nullptr || v->type != kTypeText || !v->in_range(element)) {
    return nullptr;
  }
  return &v->texts[static_cast<size_t>(element)];
}

uint8_t variable_type(Engine& engine, int32_t number) {
  if (number >= 0 && number < kFirstUserVariable) {
    return system_variable_type(number);
  }
  Variable* v = find_variable(engine, number);
  return v != nullptr ? v->type : uint8_t{kTypeNone};
}

// Gives false only for an operator above 8 and then leaves the element alone. Division or
// remainder by zero gives true, with the element unchanged.
bool apply_integer_operator(int64_t& element, uint8_t op, int64_t value) {
  // Wrapping arithmetic: a script's overflow gives the two's-complement result, never UB.
  uint64_t a = static_cast<uint64_t>(element);
  uint64_t b = static_cast<uint64_t>(value);
  switch (op) {
    case 0: element = value; return true;
    case 1: element = wrapping(a + b); return true;
    case 2: element = wrapping(a - b); return true;
    case 3: element = wrapping(a * b); return true;
    case 4:
    case 5:
      if (value == 0) {
        return true;
      }
      if (value == -1) {  // INT64_MIN / -1 does not fit
        element = op == 4 ? wrapping(0 - a) : 0;
        return true;
      }
      // Both round toward zero: -7 and 2 give -3 for the division and -1 for the remainder.
      element = op == 4 ? element / value : element % value;
      return true;
    case 6: element = wrapping(a & b); return true;
    case 7: element = wrapping(a | b); return true;
    case 8: element = wrapping(a ^ b); return true;
    default: return false;
  }
}

bool apply_real_operator(double& element, uint8_t op, double value) {
  switch (op) {
    case 0: element = value; return true;
    case 1: element += value; return true;
    case 2: element -= value; return true;
    case 3: element *= value; return true;
    case 4:
      if (value != 0) {
        element /= value;
      }
      return true;
    case 5:
    case 6:
    case 7:
    case 8: {
      // Remainder and the bit operators work on whole numbers, so both sides are truncated first:
      // 7.9 and 3.2 with operator 5 give 7 % 3 = 1.
      int64_t left = truncate_real(element);
      int64_t right = truncate_real(value);
      // Leaves before the write-back, which would cut the element's fraction: 7.9 stays 7.9
      // instead of turning into 7.
      if (op == 5 && right == 0) {
        return true;
      }
      apply_integer_operator(left, op, right);
      element = static_cast<double>(left);
      return true;
    }
    default: return false;
  }
}

int64_t truncate_real(double value) {
  // Casting NaN or a value outside int64_t is undefined behaviour, so those cases are settled
  // before the cast.
  if (std::isnan(value)) {
    return 0;
  }
  // The two limits are tested differently: 2^63 is one more than the largest int64_t and
  // saturates, while -2^63 fits exactly and goes on to the cast.
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (value >= kLimit) {
    return std::numeric_limits<int64_t>::max();
  }
  if (value < -kLimit) {
    return std::numeric_limits<int64_t>::min();
  }
  return static_cast<int64_t>(value);
}

}  // namespace mv
