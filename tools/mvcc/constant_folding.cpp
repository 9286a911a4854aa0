/*
 * Works out the value of constant expressions while compiling. fold_constant walks the expression
 * tree from the leaves up and passes folded operands to fold_unary or fold_binary, which pick the
 * rule by operand type and operator. An empty result means the expression is not constant or the
 * operator does not suit its operands, and it passes up through every enclosing operator.
 */
#include "constant_folding.h"

namespace mv::mvcc {

namespace {

// Signed overflow is undefined in C++, while unsigned arithmetic wraps, so sums, differences and
// products are computed on the unsigned form. The largest integer plus 1 becomes the smallest.
int64_t wrap(uint64_t v) { return static_cast<int64_t>(v); }
uint64_t bits(int64_t v) { return static_cast<uint64_t>(v); }

std::optional<Constant> integer(int64_t v) { return Constant{ValueType::Integer, v, 0, {}}; }
std::optional<Constant> real(double v) { return Constant{ValueType::Real, 0, v, {}}; }

std::optional<Constant> fold_unary(const std::string& op, const Constant& a) {
  if (a.type == ValueType::Text) return std::nullopt;
  if (op == "+") return a;
  // Negating through unsigned also covers the smallest integer, which has no positive counterpart
  // and stays itself.
  if (op == "-") return a.type == ValueType::Real ? real(-a.real) : integer(wrap(0 - bits(a.integer)));
  if (op == "!") return integer(a.as_real() == 0 ? 1 : 0);
  if (op == "~" && a.type == ValueType::Integer) return integer(~a.integer);
  return std::nullopt;
}

std::optional<Constant> fold_binary(const std::string& op, const Constant& a, const Constant& b) {
  if (a.type == ValueType::Text || b.type == ValueType::Text) {
    // Text combines with text alone; numbers are not converted to join it.
    if (a.type != b.type) return std::nullopt;
    if (op == "+") return Constant{ValueType::Text, 0, 0, a.text + b.text};
    if (op == "==") return integer(a.text == b.text);
    if (op == "!=") return integer(a.text != b.text);
    return std::nullopt;
  }
  // One real operand makes the whole operation real: 1 + 0.5 gives 1.5. Comparisons and logic
  // still return integer 0 or 1.
  bool is_real = a.type == ValueType::Real || b.type == ValueType::Real;
  if (is_real) {
    double x = a.as_real(), y = b.as_real();
    if (op == "+") return real(x + y);
    if (op == "-") return real(x - y);
    if (op == "*") return real(x * y);
    if (op == "/") return real(y == 0 ? 0 : x / y);
    // Built from < and >, so a NaN operand counts as equal to anything; the != below is the exact
    // opposite.
    if (op == "==") return integer(!(x < y) && !(x > y));
    if (op == "!=") return integer(x < y || x > y);
    if (op == "<") return integer(x < y);
    if (op == ">") return integer(x > y);
    if (op == "<=") return integer(x <= y);
    if (op == ">=") return integer(x >= y);
    if (op == "&&") return integer(x != 0 && y != 0);
    if (op == "||") return integer(x != 0 || y != 0);
    // Remainder and bit operators have no real form and end here.
    return std::nullopt;
  }
  int64_t x = a.integer, y = b.integer;
  if (op == "+") return integer(wrap(bits(x) + bits(y)));
  if (op == "-") return integer(wrap(bits(x) - bits(y)));
  if (op == "*") return integer(wrap(bits(x) * bits(y)));
  // Dividing the smallest integer by -1 would overflow, so -1 is handled as a wrapping negation: 7
  // / -1 gives -7.
  if (op == "/") return integer(y == 0 ? 0 : y == -1 ? wrap(0 - bits(x)) : x / y);
  // Any remainder by -1 is 0, and returning it directly avoids the same overflow.
  if (op == "%") return integer(y == 0 || y == -1 ? 0 : x % y);
  if (op == "&") return integer(x & y);
  if (op == "|") return integer(x | y);
  if (op == "^") return integer(x ^ y);
  if (op == "==") return integer(x == y);
  if (op == "!=") return integer(x != y);
  if (op == "<") return integer(x < y);
  if (op == ">") return integer(x > y);
  if (op == "<=") return integer(x <= y);
  if (op == ">=") return integer(x >= y);
  if (op == "&&") return integer(x != 0 && y != 0);
  if (op == "||") return integer(x != 0 || y != 0);
  return std::nullopt;
}

}  // namespace

std::optional<Constant> fold_constant(const Expr& e) {
  switch (e.kind) {
    case Expr::Kind::Integer: return integer(e.integer);
    case Expr::Kind::Real: return real(e.real);
    case Expr::Kind::Text: return Constant{ValueType::Text, 0, 0, e.text};
    case Expr::Kind::Unary: {
      std::optional<Constant> a = fold_constant(e.operands[0]);
      return a ? fold_unary(e.op, *a) : std::nullopt;
    }
    case Expr::Kind::Binary: {
      std::optional<Constant> a = fold_constant(e.operands[0]);
      // Both sides must be constant, even for && and ||: a 0 on the left does not make '0 && x'
      // fold when x is a variable.
      std::optional<Constant> b = a ? fold_constant(e.operands[1]) : std::nullopt;
      return b ? fold_binary(e.op, *a, *b) : std::nullopt;
    }
    case Expr::Kind::Convert: {
      std::optional<Constant> a = fold_constant(e.operands[0]);
      // Only integers turn into text here, so 5 becomes "5", while the conversion of a real is
      // left unfolded.
      if (a && e.op == "str" && a->type == ValueType::Integer) {
        return Constant{ValueType::Text, 0, 0, std::to_string(a->integer)};
      }
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

}  // namespace mv::mvcc
