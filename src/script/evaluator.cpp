/*
 * Runs postfix expression bytecode for script commands and leaves the result in the bottom stack
 * slot. evaluate resets the engine's single EvaluatorState, splits the bytes into instructions and
 * calls a handler from a 256-entry opcode table for each; handlers pop and push slots, and one
 * that returns false ends the run. Numbers live in the slots themselves, texts in a pool the slots
 * point into, and array references keep a bracket record open while their indices are computed.
 * The functions at the end pick a mode, run evaluate and read the bottom slot, so a result must be
 * taken before the next evaluation starts.
 */
#include "script/evaluator.h"

#include <cstdio>

#include "common/byte_reader.h"
#include "common/sjis.h"
#include "core/errors.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrMalformed = 900000;  // truncated instruction, stack or pool exhausted
constexpr int32_t kErrUnknownOpcode = 900030;
constexpr int32_t kErrNoSuchVariable = 108010;
constexpr int32_t kErrIndexOutOfRange = 107010;
constexpr int32_t kErrTextAndNumber = 160010;
constexpr int32_t kErrTextTooLong = 102000;

using Operand = std::span<const uint8_t>;
// Returns false to stop the evaluation (after an error, or at a reference in constant-check
// mode).
using OpcodeHandler = bool (*)(Engine& engine, Operand operand);

// One state serves the whole engine, so evaluation is not reentrant: a nested evaluate would reset
// the stack, pool and brackets of the outer one.
EvaluatorState& state(Engine& engine) { return engine.script->evaluator; }

// Stops the evaluation with an error. While scripts load, in constant-check mode, an error only
// marks the expression as not constant: it is reported when the command runs.
bool fail(Engine& engine, int32_t code) {
  EvaluatorState& ev = state(engine);
  ev.failed = true;
  if (!ev.constant_check) {
    report_in_script(engine, code, 1);
  }
  // The constant false lets a handler report and stop in one statement, return fail(...).
  return false;
}

// An open bracket forces integer arithmetic in the real modes as well, because indices are whole
// numbers. In real mode 5 / 2 gives 2.5 outside brackets but 2 inside an index.
bool integer_arithmetic(const EvaluatorState& ev) {
  return ev.mode == kModeInteger || ev.mode == kModeText || !ev.brackets.empty();
}

// top counts the used slots, so the next free slot is stack[top] and a full stack has top equal to
// kStackSlots.
bool push(Engine& engine, StackSlot slot) {
  EvaluatorState& ev = state(engine);
  if (ev.top >= kStackSlots) {
    return fail(engine, kErrMalformed);
  }
  ev.stack[ev.top++] = slot;
  return true;
}

// Both number forms are filled, so a later operator can read either one without knowing how the
// value was made.
StackSlot integer_slot(int64_t v) { return {v, static_cast<double>(v), 0}; }

// A number under the current arithmetic: integer arithmetic truncates reals.
StackSlot real_slot(const EvaluatorState& ev, double r) {
  // In real arithmetic 2.7 becomes the slot {2, 2.7}; in integer arithmetic it becomes {2, 2.0},
  // so the fraction cannot come back later.
  int64_t i = truncate_real(r);
  return integer_arithmetic(ev) ? integer_slot(i) : StackSlot{i, r, 0};
}

// A fresh pool text, or 0 after reporting that the pool is used up.
uint16_t new_text(Engine& engine) {
  // Pool numbers are handed out in rising order and come back only at reset. The limit therefore
  // counts the texts an expression creates, not those on the stack at one time. Number 0 is free
  // to mean failure here and "a number" in a slot.
  EvaluatorState& ev = state(engine);
  if (ev.next_text > kPoolTexts) {
    fail(engine, kErrMalformed);
    return 0;
  }
  uint16_t index = static_cast<uint16_t>(ev.next_text++);
  ev.pool[index].clear();
  return index;
}

bool push_text(Engine& engine, std::string_view text) {
  if (text.size() > kTextLimit) {
    return fail(engine, kErrTextTooLong);
  }
  uint16_t index = new_text(engine);
  if (index == 0) {
    return false;
  }
  // The text is copied into its own pool entry. op_add relies on this: it appends to the left
  // entry in place, which must not change a variable or another slot.
  state(engine).pool[index].assign(text);
  return push(engine, {0, 0, index});
}

// Checked before popping because top is unsigned: taking two slots from one would wrap to a huge
// index.
bool need(Engine& engine, size_t slots) {
  return state(engine).top >= slots ? true : fail(engine, kErrMalformed);
}

// 96 is the grave accent and 35 the number sign in ASCII; other bytes count as no prefix.
uint8_t prefix_code(uint8_t byte) {
  return byte == 96 ? kPrefixGrave : (byte == 35 ? kPrefixNumberSign : kPrefixNone);
}

// Each call overwrites the last reference. An array element is recorded when its bracket closes,
// after the variables in its indices, so for a[b] the recorded reference ends up as a.
void record(EvaluatorState& ev, int32_t variable, int64_t element, uint8_t prefix, bool whole) {
  ev.reference = {variable, element, prefix, whole, true};
}

// Pushes the value of one element, by the variable's type.
bool push_variable(Engine& engine, int32_t number, int64_t element) {
  EvaluatorState& ev = state(engine);
  switch (variable_type(engine, number)) {
    case kTypeInteger: return push(engine, integer_slot(read_integer(engine, number, element)));
    case kTypeReal: return push(engine, real_slot(ev, read_real(engine, number, element)));
    case kTypeText: {
      const std::string* text = read_text(engine, number, element);
      // A null text means two things: for a system variable, a failure already reported, so only
      // the flag is set to avoid a second report; for a user variable, an empty text.
      if (text == nullptr && number < kFirstUserVariable) {
        ev.failed = true;  // the owner of the system variable has reported
        return false;
      }
      return push_text(engine, text != nullptr ? std::string_view(*text) : std::string_view());
    }
    case kTypeNone: return fail(engine, kErrNoSuchVariable);
    default: return push(engine, integer_slot(0));
  }
}

// Reads the prefix and variable number of H, V and v; false when the evaluation must stop.
bool variable_operand(Engine& engine, Operand operand, uint8_t& prefix, int32_t& number) {
  EvaluatorState& ev = state(engine);
  if (operand.size() < 3) {
    return fail(engine, kErrMalformed);
  }
  // Meeting a variable stops the constant check without setting failed, so callers can tell "not
  // constant" from "malformed". It comes before the lookup, since the variable need not exist yet
  // while scripts load.
  if (ev.constant_check) {
    ev.non_constant = true;
    return false;
  }
  prefix = prefix_code(operand[0]);
  // Operand layout: byte 0 is the prefix, bytes 1 and 2 the variable number, low byte first. Only
  // user variables are looked up here; lower numbers are left to the type switch in push_variable.
  number = load_le16(operand.data() + 1);
  if (number >= kFirstUserVariable && find_variable(engine, number) == nullptr) {
    return fail(engine, kErrNoSuchVariable);
  }
  return true;
}

template <size_t N>
int64_t signed_operand(Operand operand) {
  // Assembles the bytes low byte first; the caller has checked that N bytes are there. For N = 1
  // the byte 0xFE has bit 7 set, so the upper 56 bits are filled with ones and the result is -2.
  uint64_t v = 0;
  for (size_t i = 0; i < N; i++) {
    v |= static_cast<uint64_t>(operand[i]) << (8 * i);
  }
  // Eight bytes already fill the value, and shifting a 64-bit number by 64 would be undefined.
  if constexpr (N < 8) {
    if (v & (uint64_t{1} << (8 * N - 1))) {
      v |= ~uint64_t{0} << (8 * N);
    }
  }
  return static_cast<int64_t>(v);
}

template <size_t N>
bool op_constant(Engine& engine, Operand operand) {
  // Only a short operand is an error; bytes beyond the first N are ignored, as evaluate steps by
  // the stored length.
  if (operand.size() < N) {
    return fail(engine, kErrMalformed);
  }
  return push(engine, integer_slot(signed_operand<N>(operand)));
}

bool op_real_constant(Engine& engine, Operand operand) {
  if (operand.size() < 8) {
    return fail(engine, kErrMalformed);
  }
  ByteReader reader(operand);
  return push(engine, real_slot(state(engine), reader.f64()));
}

// A text literal: the bytes after the delimiter up to the next delimiter. Backslash escapes
// n, t and backslash; before the delimiter it ends the text; before anything else it is
// dropped. Double-byte characters are copied whole, so their trail bytes never count.
bool op_text(Engine& engine, Operand operand) {
  if (operand.empty()) {
    return fail(engine, kErrMalformed);
  }
  const uint8_t delimiter = operand[0];
  std::string text;
  for (size_t i = 1; i < operand.size();) {
    uint8_t c = operand[i];
    // The lead byte test must come first: in Shift-JIS the pair 83 5C ends in the byte value of a
    // backslash and would otherwise start an escape. A lead byte at the very end has no partner
    // and is treated as a single byte.
    if (sjis_is_lead(c) && i + 1 < operand.size()) {
      text += static_cast<char>(c);
      text += static_cast<char>(operand[i + 1]);
      i += 2;
    } else if (c == '\\') {
      if (i + 1 >= operand.size()) {
        break;
      }
      uint8_t next = operand[i + 1];
      if (next == delimiter) {
        break;
      }
      if (next == 'n') {
        text += '\n';
      } else if (next == 't') {
        text += '\t';
      } else if (sjis_is_lead(next) && i + 2 < operand.size()) {
        text += static_cast<char>(next);
        text += static_cast<char>(operand[i + 2]);
        // The backslash and a double-byte character take three bytes together: one counted here,
        // two below.
        i++;
      } else {
        text += static_cast<char>(next);
      }
      i += 2;
    } else if (c == delimiter) {
      break;
    } else {
      text += static_cast<char>(c);
      i++;
    }
    // Tested while copying, so a literal of up to 65535 bytes stops soon after the limit instead
    // of being built in full.
    if (text.size() > kTextLimit) {
      return fail(engine, kErrTextTooLong);
    }
  }
  return push_text(engine, text);
}

bool op_variable(Engine& engine, Operand operand) {
  uint8_t prefix = 0;
  int32_t number = 0;
  if (!variable_operand(engine, operand, prefix, number)) {
    return false;
  }
  EvaluatorState& ev = state(engine);
  record(ev, number, 0, prefix, false);
  // A declaration names a variable rather than reading it, so a zero stands in for the value.
  // Inside brackets the variable is part of an index or size and its value is needed.
  if (ev.declare_mode && ev.brackets.empty()) {
    return push(engine, integer_slot(0));
  }
  return push_variable(engine, number, 0);
}

bool op_open_array(Engine& engine, Operand operand) {
  uint8_t prefix = 0;
  int32_t number = 0;
  if (!variable_operand(engine, operand, prefix, number)) {
    return false;
  }
  if (!push(engine, integer_slot(0))) {
    return false;
  }
  EvaluatorState& ev = state(engine);
  // The placeholder goes on the stack before the bracket opens; slots pushed above it become the
  // indices. Opening the bracket also switches to integer arithmetic until op_close_array.
  ev.brackets.push_back({ev.top - 1, number, prefix});
  return true;
}

// Row-major element of a user variable's indices; 107010 for an index outside its dimension.
bool element_of(Engine& engine, const Variable& v, const EvaluatorState& ev, int64_t& element) {
  uint64_t sum = 0;  // wraps harmlessly for records whose sizes were never checked
  // With sizes 3 and 4, indices 1 and 2 give 1 * 4 + 2 = 6. Indices left out at the end count as
  // 0, because the stride still covers the dimensions after j.
  for (size_t j = 0; j < ev.index_count; j++) {
    uint64_t size = static_cast<uint32_t>(v.dimension_sizes[j]);
    // A negative index turns into a huge unsigned value here, so this one comparison covers both
    // ends of the range.
    if (static_cast<uint64_t>(ev.indices[j]) >= size) {
      return fail(engine, kErrIndexOutOfRange);
    }
    uint64_t stride = 1;
    for (size_t d = j + 1; d < v.dimension_count; d++) {
      stride *= static_cast<uint32_t>(v.dimension_sizes[d]);
    }
    sum += static_cast<uint64_t>(ev.indices[j]) * stride;
  }
  element = static_cast<int64_t>(sum);
  return true;
}

bool op_close_array(Engine& engine, Operand) {
  EvaluatorState& ev = state(engine);
  if (ev.brackets.empty()) {
    return fail(engine, kErrMalformed);
  }
  BracketRecord bracket = ev.brackets.back();
  // The bracket closes before the element is read, so the value is pushed under the arithmetic of
  // the surrounding expression; a real element in a real expression keeps its fraction.
  ev.brackets.pop_back();
  size_t first = bracket.placeholder + 1;
  if (ev.top < first) {  // an operator took the placeholder
    return fail(engine, kErrMalformed);
  }
  // With the placeholder at slot 4 and top at 7, first is 5 and there are two indices, in slots 5
  // and 6. The count is checked before the copy because indices holds only kIndexLimit values.
  if (ev.top - first > kIndexLimit) {
    return fail(engine, kErrIndexOutOfRange);
  }
  ev.index_count = ev.top - first;
  for (size_t j = 0; j < ev.index_count; j++) {
    const StackSlot& slot = ev.stack[first + j];
    if (slot.text != 0) {
      return fail(engine, kErrTextAndNumber);
    }
    ev.indices[j] = slot.integer;
  }
  // Drops the indices and the placeholder together; the element's value then takes the
  // placeholder's slot.
  ev.top = bracket.placeholder;

  // For the outermost bracket of a declaration the indices are sizes, left in indices and
  // index_count for the caller. An inner bracket falls through and is read as usual, so a size may
  // come from an array element.
  if (ev.declare_mode && ev.brackets.empty()) {
    record(ev, bracket.variable, 0, bracket.prefix, false);
    return push(engine, integer_slot(0));
  }
  int64_t element = 0;
  Variable* v = find_variable(engine, bracket.variable);
  // A system variable that has dimensions is indexed like a user variable, with the same range
  // check.
  if (bracket.variable >= kFirstUserVariable || (v != nullptr && v->dimension_count > 0)) {
    if (v == nullptr) {
      return fail(engine, kErrNoSuchVariable);
    }
    if (!element_of(engine, *v, ev, element)) {
      return false;
    }
  } else if (ev.index_count > 0) {
    element = ev.indices[0];  // a system variable's element is its one index
  }
  record(ev, bracket.variable, element, bracket.prefix, false);
  return push_variable(engine, bracket.variable, element);
}

bool op_whole_variable(Engine& engine, Operand operand) {
  uint8_t prefix = 0;
  int32_t number = 0;
  if (!variable_operand(engine, operand, prefix, number)) {
    return false;
  }
  // The reference is the real result; the zero only keeps the stack at one slot per operand.
  record(state(engine), number, 0, prefix, true);
  return push(engine, integer_slot(0));
}

// A comma needs no work, since the index before it already sits in its own slot.
bool op_nothing(Engine&, Operand) { return true; }

int64_t wrap(uint64_t v) { return static_cast<int64_t>(v); }

// One binary operator: its integer form, and its real form (null: the left operand stays).
struct BinaryOperator {
  int64_t (*integer)(int64_t a, int64_t b);
  double (*real)(double a, double b);
};

// The right operand is popped and the left slot overwritten with the result. Without a real form
// only the pop happens: in real mode 7.5 % 2 leaves 7.5.
bool binary(Engine& engine, const BinaryOperator& op) {
  if (!need(engine, 2)) {
    return false;
  }
  EvaluatorState& ev = state(engine);
  StackSlot right = ev.stack[--ev.top];
  StackSlot& left = ev.stack[ev.top - 1];
  if (integer_arithmetic(ev)) {
    left = integer_slot(op.integer(left.integer, right.integer));
  } else if (op.real != nullptr) {
    double r = op.real(left.real, right.real);
    left = {truncate_real(r), r, 0};
  }
  return true;
}

// +, = and ! with two texts work on the texts; with one text they are an error.
bool text_pair(Engine& engine, bool& both) {
  // both is set only on success, so callers must test the result first.
  if (!need(engine, 2)) {
    return false;
  }
  EvaluatorState& ev = state(engine);
  bool left = ev.stack[ev.top - 2].text != 0;
  bool right = ev.stack[ev.top - 1].text != 0;
  if (left != right) {
    return fail(engine, kErrTextAndNumber);
  }
  both = left;
  return true;
}

// Division by zero gives 0 instead of trapping. Dividing by -1 is done as an unsigned negation,
// because the smallest int64_t has no positive counterpart and a / b would overflow; it wraps to
// itself.
int64_t divide(int64_t a, int64_t b) {
  return b == 0 ? 0 : (b == -1 ? wrap(0 - static_cast<uint64_t>(a)) : a / b);
}
// For -1 the remainder is 0 anyway, and skipping the % avoids the same overflow.
int64_t remainder(int64_t a, int64_t b) { return (b == 0 || b == -1) ? 0 : a % b; }
double divide_real(double a, double b) { return b == 0 ? 0 : a / b; }
// Built from < and >, so a NaN, for which both are false, compares equal to any number.
double equal_real(double a, double b) { return !(a < b) && !(a > b) ? 1.0 : 0.0; }

// Addition, subtraction and multiplication go through unsigned numbers, where overflow wraps; on
// signed ones it would be undefined.
constexpr BinaryOperator kAdd = {
    [](int64_t a, int64_t b) { return wrap(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); },
    [](double a, double b) { return a + b; }};
constexpr BinaryOperator kSubtract = {
    [](int64_t a, int64_t b) { return wrap(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); },
    [](double a, double b) { return a - b; }};
constexpr BinaryOperator kMultiply = {
    [](int64_t a, int64_t b) { return wrap(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); },
    [](double a, double b) { return a * b; }};
constexpr BinaryOperator kDivide = {divide, divide_real};
constexpr BinaryOperator kRemainder = {remainder, nullptr};
constexpr BinaryOperator kEqual = {[](int64_t a, int64_t b) -> int64_t { return a == b; },
                                   equal_real};
constexpr BinaryOperator kNotEqual = {[](int64_t a, int64_t b) -> int64_t { return a != b; },
                                      [](double a, double b) { return 1.0 - equal_real(a, b); }};
constexpr BinaryOperator kGreater = {[](int64_t a, int64_t b) -> int64_t { return a > b; },
                                     [](double a, double b) { return a > b ? 1.0 : 0.0; }};
constexpr BinaryOperator kLess = {[](int64_t a, int64_t b) -> int64_t { return a < b; },
                                  [](double a, double b) { return a < b ? 1.0 : 0.0; }};
constexpr BinaryOperator kGreaterEqual = {[](int64_t a, int64_t b) -> int64_t { return a >= b; },
                                          [](double a, double b) { return a >= b ? 1.0 : 0.0; }};
constexpr BinaryOperator kLessEqual = {[](int64_t a, int64_t b) -> int64_t { return a <= b; },
                                       [](double a, double b) { return a <= b ? 1.0 : 0.0; }};
// No short circuit: in postfix order both operands have been computed, errors included, before the
// operator runs.
constexpr BinaryOperator kAnd = {
    [](int64_t a, int64_t b) -> int64_t { return a != 0 && b != 0; },
    [](double a, double b) { return a != 0 && b != 0 ? 1.0 : 0.0; }};
constexpr BinaryOperator kOr = {[](int64_t a, int64_t b) -> int64_t { return a != 0 || b != 0; },
                                [](double a, double b) { return a != 0 || b != 0 ? 1.0 : 0.0; }};
constexpr BinaryOperator kBitAnd = {[](int64_t a, int64_t b) { return a & b; }, nullptr};
constexpr BinaryOperator kBitOr = {[](int64_t a, int64_t b) { return a | b; }, nullptr};
constexpr BinaryOperator kBitXor = {[](int64_t a, int64_t b) { return a ^ b; }, nullptr};

// Gives an operator description the signature the opcode table needs, one instantiation per
// operator.
template <const BinaryOperator& Op>
bool op_binary(Engine& engine, Operand) {
  return binary(engine, Op);
}

bool op_add(Engine& engine, Operand) {
  bool texts = false;
  if (!text_pair(engine, texts)) {
    return false;
  }
  if (!texts) {
    return binary(engine, kAdd);
  }
  EvaluatorState& ev = state(engine);
  // The two entries are never the same one, as each text slot got its own from new_text. The
  // joined text stays in the left entry, so no new pool number is used.
  const std::string& right = ev.pool[ev.stack[--ev.top].text];
  std::string& left = ev.pool[ev.stack[ev.top - 1].text];
  if (left.size() + right.size() > kTextLimit) {
    return fail(engine, kErrTextTooLong);
  }
  left += right;
  return true;
}

template <bool Equal>
bool op_compare_texts(Engine& engine, Operand) {
  bool texts = false;
  if (!text_pair(engine, texts)) {
    return false;
  }
  if (!texts) {
    return binary(engine, Equal ? kEqual : kNotEqual);
  }
  EvaluatorState& ev = state(engine);
  bool equal = ev.pool[ev.stack[ev.top - 1].text] == ev.pool[ev.stack[ev.top - 2].text];
  ev.top--;
  // Two text slots become one number. Equal texts give 1 for = and 0 for !, by comparing the
  // result with the template argument.
  ev.stack[ev.top - 1] = integer_slot(equal == Equal ? 1 : 0);
  return true;
}

bool op_negate(Engine& engine, Operand) {
  if (!need(engine, 1)) {
    return false;
  }
  EvaluatorState& ev = state(engine);
  StackSlot& slot = ev.stack[ev.top - 1];
  if (integer_arithmetic(ev)) {
    slot = integer_slot(wrap(0 - static_cast<uint64_t>(slot.integer)));
  } else {
    slot = {truncate_real(-slot.real), -slot.real, 0};
  }
  return true;
}

// Optional white space and sign, then decimal digits; saturates instead of overflowing.
int64_t leading_integer(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
    i++;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    i++;
  }
  // The limit is the largest magnitude for the sign: 2^63 for negative numbers, 2^63 - 1
  // otherwise.
  uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
    uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // The test is rearranged so that v * 10 + digit cannot overflow. Once v is at the limit,
    // further digits keep it there. " -12ab" gives -12, and a text without leading digits gives 0.
    v = v > (limit - digit) / 10 ? limit : v * 10 + digit;
  }
  return negative ? wrap(0 - v) : static_cast<int64_t>(v);
}

bool op_to_integer(Engine& engine, Operand) {
  if (!need(engine, 1)) {
    return false;
  }
  EvaluatorState& ev = state(engine);
  StackSlot& slot = ev.stack[ev.top - 1];
  // A number stays as it is, so in real arithmetic 2.7 is not truncated by this opcode.
  if (slot.text != 0) {
    slot = integer_slot(leading_integer(ev.pool[slot.text]));
  }
  return true;
}

bool op_to_text(Engine& engine, Operand) {
  if (!need(engine, 1)) {
    return false;
  }
  EvaluatorState& ev = state(engine);
  StackSlot slot = ev.stack[ev.top - 1];
  if (slot.text != 0) {
    return true;
  }
  char buffer[400];  // "%f" of the largest double is 316 bytes
  if (integer_arithmetic(ev)) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(slot.integer));
  } else {
    std::snprintf(buffer, sizeof buffer, "%f", slot.real);
  }
  // The number is popped first so that the text takes its slot. The number 2.5 becomes "2.500000"
  // in real arithmetic and 2 becomes "2" in integer arithmetic.
  ev.top--;
  return push_text(engine, buffer);
}

// Filled at compile time; entries left null are the unknown opcodes evaluate rejects.
// names_one_element reads H, V and ) on its own, so a change to those must be made there too.
constexpr std::array<OpcodeHandler, 256> make_opcode_table() {
  std::array<OpcodeHandler, 256> t{};
  t['B'] = op_constant<1>;
  t['W'] = op_constant<2>;
  t['I'] = op_constant<4>;
  t['L'] = op_constant<8>;
  t['F'] = op_real_constant;
  t['M'] = op_text;
  t['H'] = op_variable;
  t['V'] = op_open_array;
  t[')'] = op_close_array;
  t['v'] = op_whole_variable;
  t[','] = op_nothing;
  t['+'] = op_add;
  t['-'] = op_binary<kSubtract>;
  t['*'] = op_binary<kMultiply>;
  t['/'] = op_binary<kDivide>;
  t['%'] = op_binary<kRemainder>;
  t['R'] = op_negate;
  t['='] = op_compare_texts<true>;
  t['!'] = op_compare_texts<false>;
  t['>'] = op_binary<kGreater>;
  t['<'] = op_binary<kLess>;
  t['Z'] = op_binary<kGreaterEqual>;
  t['S'] = op_binary<kLessEqual>;
  t['&'] = op_binary<kAnd>;
  t['|'] = op_binary<kOr>;
  t['A'] = op_binary<kBitAnd>;
  t['O'] = op_binary<kBitOr>;
  t['^'] = op_binary<kBitXor>;
  t['i'] = op_to_integer;
  t['s'] = op_to_text;
  return t;
}

constexpr std::array<OpcodeHandler, 256> kOpcodes = make_opcode_table();

// declare_mode and constant_check are left alone: callers set them before an evaluation and clear
// them afterwards. Slot 0 is zeroed so that an empty expression yields 0 rather than the previous
// result.
void reset(EvaluatorState& ev, uint8_t mode) {
  ev.mode = mode;
  ev.top = 0;
  ev.stack[0] = {};
  ev.next_text = 1;
  ev.brackets.clear();
  ev.index_count = 0;
  ev.reference = {};
  ev.non_constant = false;
  ev.failed = false;
}

size_t copy_text_result(const EvaluatorState& ev, std::string& out) {
  const StackSlot& bottom = ev.stack[0];
  if (bottom.text == 0) {
    return 0;
  }
  out = ev.pool[bottom.text];
  return out.size();
}

}  // namespace

bool evaluate(Engine& engine, std::span<const uint8_t> expression, uint8_t mode) {
  EvaluatorState& ev = state(engine);
  reset(ev, mode);
  size_t pos = 0;
  while (pos < expression.size()) {
    // Comparing the bytes left, instead of adding to pos, keeps the checks free of overflow. The
    // bytes 'B' 1 0 5 are opcode B, length 1 and operand 5. For 2 + 3 the stack goes from 2 to 2,
    // 3 and then 5.
    if (expression.size() - pos < 3) {
      return fail(engine, kErrMalformed);
    }
    uint8_t opcode = expression[pos];
    size_t length = load_le16(expression.data() + pos + 1);
    if (expression.size() - pos - 3 < length) {
      return fail(engine, kErrMalformed);
    }
    Operand operand = expression.subspan(pos + 3, length);
    pos += 3 + length;
    OpcodeHandler handler = kOpcodes[opcode];
    if (handler == nullptr) {
      return fail(engine, kErrUnknownOpcode);
    }
    if (!handler(engine, operand)) {
      return false;
    }
  }
  return true;
}

int64_t integer_of_integer_expression(Engine& engine, std::span<const uint8_t> expression) {
  // The result of evaluate is not passed on here or in the functions below. After a stop the
  // bottom slot holds whatever was there, so failed and non_constant in the state are what tell a
  // usable value.
  evaluate(engine, expression, kModeInteger);
  return state(engine).stack[0].integer;
}

int64_t integer_of_real_expression(Engine& engine, std::span<const uint8_t> expression) {
  // Truncation happens once, at the end: 7 / 2 * 2 gives 7 here but 6 in integer mode, where 7 / 2
  // is already 3.
  evaluate(engine, expression, kModeReal);
  return truncate_real(state(engine).stack[0].real);
}

double real_of_integer_expression(Engine& engine, std::span<const uint8_t> expression) {
  evaluate(engine, expression, kModeInteger);
  return static_cast<double>(state(engine).stack[0].integer);
}

double real_of_real_expression(Engine& engine, std::span<const uint8_t> expression) {
  evaluate(engine, expression, kModeReal);
  return state(engine).stack[0].real;
}

size_t text_expression(Engine& engine, std::span<const uint8_t> expression, std::string& out) {
  evaluate(engine, expression, kModeText);
  return copy_text_result(state(engine), out);
}

size_t text_expression_real(Engine& engine, std::span<const uint8_t> expression,
                            std::string& out) {
  // Differs from text_expression in the numbers turned to text on the way: 7 / 2 becomes
  // "3.500000" here and "3" there.
  evaluate(engine, expression, kModeTextReal);
  return copy_text_result(state(engine), out);
}

bool names_one_element(std::span<const uint8_t> expression) {
  // Only walks the instruction headers; nothing is evaluated and no variable is touched. depth
  // counts open brackets: for a[b] it goes 1, 1, 0 and the closing bracket is the last
  // instruction, so the answer is true. With + 1 after it, depth reaches 0 too early and the
  // answer is false.
  int depth = 0;
  size_t instructions = 0;
  for (size_t at = 0; at + 3 <= expression.size();) {
    uint8_t opcode = expression[at];
    size_t next = at + 3 + (expression[at + 1] | (expression[at + 2] << 8));
    if (next > expression.size()) {
      return false;
    }
    instructions++;
    if (instructions == 1) {
      if (opcode == 'H') {
        return next == expression.size();
      }
      if (opcode != 'V') {
        return false;
      }
    }
    depth += opcode == 'V' ? 1 : opcode == ')' ? -1 : 0;
    if (depth == 0) {
      return next == expression.size();
    }
    at = next;
  }
  return false;
}

uint8_t mode_of_selector(uint8_t selector) {
  return selector >= kModeInteger && selector <= kModeTextReal ? selector
                                                               : uint8_t{kModeInteger};
}

int64_t integer_by_selector(Engine& engine, uint8_t selector, std::span<const uint8_t> expression) {
  // Only kModeReal selects real arithmetic. kModeTextReal counts as integer here, although
  // mode_of_selector keeps it.
  return selector == kModeReal ? integer_of_real_expression(engine, expression)
                               : integer_of_integer_expression(engine, expression);
}

double real_by_selector(Engine& engine, uint8_t selector, std::span<const uint8_t> expression) {
  return selector == kModeReal ? real_of_real_expression(engine, expression)
                               : real_of_integer_expression(engine, expression);
}

size_t text_by_selector(Engine& engine, uint8_t selector, std::span<const uint8_t> expression,
                        std::string& out) {
  return selector == kModeTextReal ? text_expression_real(engine, expression, out)
                                   : text_expression(engine, expression, out);
}

}  // namespace mv
