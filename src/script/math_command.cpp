/*
 * Runs the script's math command: it picks one operation by which argument is present, reads up to
 * two operands from variables and stores the result in a third. Operands keep their integer or
 * real kind, since absolute value and random numbers need exact integers while the other numeric
 * operations work on doubles. Random numbers come from the generator held in the script state, so
 * each draw moves it on.
 */
#include <cmath>
#include <cstdint>

#include "catalog/command_catalog.h"
#include "common/checksum.h"
#include "script/arguments.h"
#include "script/flow_commands.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

enum Operation {
  kSin, kCos, kTan, kAsin, kAcos, kSinh, kCosh, kTanh, kAtan, kAtan2, kSqrt, kAbs, kExp, kLog,
  kLog10, kPow, kRandom, kCrc, kOperationCount
};

struct Operand {
  bool integer = true;
  int64_t i = 0;
  double r = 0;
  double real() const { return integer ? static_cast<double>(i) : r; }
  int64_t whole() const { return integer ? i : truncate_real(r); }
};

// A variable element read as a number by the variable's type.
Operand operand(Engine& engine, int id) {
  Operand out;
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id)) {
    // An operand not given is integer 0.
    return out;
  }
  const VariableReference& ref = args.of(id).reference;
  if (variable_type(engine, ref.variable) == kTypeReal) {
    out.integer = false;
    out.r = read_real(engine, ref.variable, ref.element);
  } else {
    out.i = read_integer(engine, ref.variable, ref.element);
  }
  return out;
}

// Holds the operations of one real operand; command_math handles the others itself. Angles are in
// radians, and input outside a function's domain, such as the square root of -1, gives NaN.
double unary(int op, double x) {
  switch (op) {
    case kSin: return std::sin(x);
    case kCos: return std::cos(x);
    case kTan: return std::tan(x);
    case kAsin: return std::asin(x);
    case kAcos: return std::acos(x);
    case kSinh: return std::sinh(x);
    case kCosh: return std::cosh(x);
    case kTanh: return std::tanh(x);
    case kAtan: return std::atan(x);
    case kSqrt: return std::sqrt(x);
    case kExp: return std::exp(x);
    case kLog: return std::log(x);
    case kLog10: return std::log10(x);
    default: return 0;
  }
}

}  // namespace

int64_t random_in_range(std::mt19937& generator, int64_t a, int64_t b) {
  int64_t low = a < b ? a : b;
  int64_t high = a < b ? b : a;
  // The unsigned arithmetic keeps a wide range from overflowing. For 3 and 1, low is 1 and span 3,
  // so a draw of 7 gives offset 1 and result 2. The full 64-bit range wraps span to 0, which must
  // not reach the modulo.
  uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;  // 0: all values
  uint64_t draw = generator();
  uint64_t offset = span == 0 ? draw : draw % span;
  return static_cast<int64_t>(static_cast<uint64_t>(low) + offset);
}

int8_t command_math(Engine& engine) {
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(math_arg::result)) {
    return 0;
  }
  const VariableReference& result = args.of(math_arg::result).reference;
  int op = 0;
  // Operation arguments have consecutive ids in the order of the enum, so the two must change
  // together. If several are given, the first in that order wins.
  while (op < kOperationCount && !args.given(math_arg::first_operation + op)) {
    op++;
  }
  if (op == kOperationCount) {
    return 0;
  }
  // Both operands are copied before anything is stored, so the result may go into the same
  // variable as x or y.
  Operand x = operand(engine, math_arg::x);
  Operand y = operand(engine, math_arg::y);
  switch (op) {
    case kAtan2:
      store_real(engine, result.variable, result.element, std::atan2(x.real(), y.real()));
      break;
    case kPow:
      store_real(engine, result.variable, result.element, std::pow(x.real(), y.real()));
      break;
    case kAbs:
      if (x.integer) {
        // Negating as unsigned avoids signed overflow for the lowest int64_t, which has no
        // positive counterpart and comes out unchanged.
        uint64_t magnitude = x.i < 0 ? 0 - static_cast<uint64_t>(x.i) : static_cast<uint64_t>(x.i);
        store_number(engine, result.variable, result.element, static_cast<int64_t>(magnitude));
      } else {
        store_real(engine, result.variable, result.element, std::fabs(x.r));
      }
      break;
    case kRandom:
      store_number(engine, result.variable, result.element,
                   random_in_range(engine.script->random, x.whole(), y.whole()));
      break;
    case kCrc: {
      // A missing text is hashed as an empty one.
      const std::string text = args.given(math_arg::text) ? args.of(math_arg::text).text : std::string();
      store_number(engine, result.variable, result.element, static_cast<int64_t>(crc32(text)));
      break;
    }
    default:
      store_real(engine, result.variable, result.element, unary(op, x.real()));
      break;
  }
  return 0;
}

}  // namespace mv
