// The expression evaluator: postfix bytecode (opcode byte, 16-bit operand length, operand) run on
// a stack of number-or-text slots in one of four modes. Every read of the bytecode is checked
// against the expression's length, and a stack or text pool that would overflow stops the
// evaluation with an error.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mv {

struct Engine;

enum EvaluatorMode : uint8_t {
  kModeInteger = 1,
  kModeReal = 2,
  kModeText = 3,      // text with integer arithmetic
  kModeTextReal = 4,  // text with real arithmetic
};

inline constexpr size_t kStackSlots = 1024;
inline constexpr size_t kPoolTexts = 1023;   // numbered 1 to 1023
inline constexpr size_t kTextLimit = 4095;   // bytes of one text, a 4096-byte buffer with its NUL
inline constexpr size_t kIndexLimit = 8;

// Prefix codes of a variable reference.
enum VariablePrefix : uint8_t { kPrefixNone = 0, kPrefixGrave = 1, kPrefixNumberSign = 2 };

// The last variable element an expression named.
struct VariableReference {
  int32_t variable = 0;
  int64_t element = 0;
  uint8_t prefix = kPrefixNone;
  bool whole = false;  // the variable itself, not one element
  bool seen = false;   // a reference was recorded in this evaluation
};

struct StackSlot {
  int64_t integer = 0;
  double real = 0;
  uint16_t text = 0;  // pool text number; 0: the slot holds a number
};

struct BracketRecord {
  size_t placeholder = 0;  // stack position of the reference's placeholder
  int32_t variable = 0;
  uint8_t prefix = kPrefixNone;
};

struct EvaluatorState {
  uint8_t mode = kModeInteger;
  std::vector<StackSlot> stack = std::vector<StackSlot>(kStackSlots);
  size_t top = 0;
  std::vector<std::string> pool = std::vector<std::string>(kPoolTexts + 1);  // [0] unused
  size_t next_text = 1;
  std::vector<BracketRecord> brackets;
  std::array<int64_t, kIndexLimit> indices{};
  size_t index_count = 0;
  VariableReference reference;
  bool declare_mode = false;
  bool constant_check = false;
  bool non_constant = false;  // constant-check mode met a variable reference
  bool failed = false;        // the last evaluation stopped on an error
};

// The six entry points. The integer and real ones give the bottom slot's value (0 for an empty
// expression); the text ones copy the bottom slot's text into `out` and return its length, or
// return 0 and leave `out` alone when the bottom slot holds a number.
int64_t integer_of_integer_expression(Engine& engine, std::span<const uint8_t> expression);
int64_t integer_of_real_expression(Engine& engine, std::span<const uint8_t> expression);
double real_of_integer_expression(Engine& engine, std::span<const uint8_t> expression);
double real_of_real_expression(Engine& engine, std::span<const uint8_t> expression);
size_t text_expression(Engine& engine, std::span<const uint8_t> expression, std::string& out);
size_t text_expression_real(Engine& engine, std::span<const uint8_t> expression,
                            std::string& out);

// By an argument record's evaluator selector: 2 is real, anything else integer (numbers);
// 4 is text with real arithmetic, anything else text with integer arithmetic (texts).
int64_t integer_by_selector(Engine& engine, uint8_t selector, std::span<const uint8_t> expression);
double real_by_selector(Engine& engine, uint8_t selector, std::span<const uint8_t> expression);
size_t text_by_selector(Engine& engine, uint8_t selector, std::span<const uint8_t> expression,
                        std::string& out);

// The evaluation mode of a selector: 1 to 4 as they are, anything else integer.
uint8_t mode_of_selector(uint8_t selector);

// True when the whole expression is one variable element: a lone `H`, or a `V` whose closing `)`
// is the last instruction. A literal or any arithmetic is not.
bool names_one_element(std::span<const uint8_t> expression);

// Runs an expression in a mode and leaves the result in the state; false when it stopped on an
// error. The entry points above are built on it.
bool evaluate(Engine& engine, std::span<const uint8_t> expression, uint8_t mode);

}  // namespace mv
