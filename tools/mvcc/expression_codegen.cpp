/*
 * Turns an expression tree into postfix bytecode by walking it twice. infer() checks types,
 * reports faults and notes both the reals and the integer-only operations outside index brackets.
 * check_mode() compares the two afterwards, because a real may stand to the right of the operation
 * it rules out. emit() then writes the code without checking anything, so it may run only on a
 * tree that infer() accepted. compile_target() leaves out check_mode(), since a lone variable has
 * no operation outside its brackets.
 */
#include "expression_codegen.h"

#include <string>

namespace mv::mvcc {

bool is_number(ValueType t) { return t == ValueType::Integer || t == ValueType::Real; }

namespace {

const char* type_name(ValueType t) {
  switch (t) {
    case ValueType::Integer: return "an integer";
    case ValueType::Real: return "a real";
    case ValueType::Text: return "a text";
    default: return "nothing";
  }
}

class Compiler {
 public:
  Compiler(ExpressionContext& context, ExpressionOptions options)
      : context_(context), options_(options) {}

  // Type of e; None after reporting. Notes whether a real appears outside indices.
  ValueType infer(const Expr& e, int bracket_depth, bool top) {
    switch (e.kind) {
      case Expr::Kind::Integer: return ValueType::Integer;
      case Expr::Kind::Real: return note_real(ValueType::Real, bracket_depth);
      case Expr::Kind::Text: return ValueType::Text;
      // A real variable outside brackets switches the whole expression to real arithmetic, just as
      // a real literal does.
      case Expr::Kind::Variable: return note_real(infer_variable(e, bracket_depth, top), bracket_depth);
      case Expr::Kind::Unary: {
        ValueType a = infer(e.operands[0], bracket_depth, false);
        // None means the operand's fault is already reported; passing it up quietly avoids a
        // second message for the same cause.
        if (a == ValueType::None) return a;
        if (a == ValueType::Text) return error(e, "'" + e.op + "' needs a number, not a text");
        if (e.op == "~") {
          if (a != ValueType::Integer) return error(e, "'~' needs an integer");
          note_integer_only(e, bracket_depth);
          return a;
        }
        // '!' gives a truth value, an integer even for a real operand, while the other operators
        // left here keep their operand's type.
        return e.op == "!" ? ValueType::Integer : a;
      }
      case Expr::Kind::Convert: {
        ValueType a = infer(e.operands[0], bracket_depth, false);
        if (a == ValueType::None) return a;
        if (e.op == "int") {
          if (a != ValueType::Text) {
            return error(e, "int() turns a text into an integer; assign a real to an int variable "
                            "to truncate it");
          }
          // Only noted for now: in int("5") + 1.5 the real is met later, and check_mode() then
          // refuses the int().
          note_integer_only(e, bracket_depth);
          return ValueType::Integer;
        }
        if (a == ValueType::Text) return error(e, "str() needs a number, not a text");
        // The result is a text, but a real operand has still set real_seen_, so str(1.5) ends up
        // with kSelectorTextReal.
        return ValueType::Text;
      }
      case Expr::Kind::Binary: return infer_binary(e, bracket_depth);
    }
    return ValueType::None;
  }

  bool real_seen() const { return real_seen_; }

  // Reports the integer-only operations of an expression that runs in real arithmetic.
  bool check_mode() {
    // Call after infer() has walked the whole tree. Each offending operation gets its own error at
    // its own place.
    if (!real_seen_) return true;
    for (const Expr* e : integer_only_) {
      std::string what = e->kind == Expr::Kind::Convert ? "int()" : "'" + e->op + "'";
      context_.diagnostics.error(
          e->pos, what + " needs integer arithmetic, but this expression also uses real numbers; "
                         "compute that part in its own assignment");
    }
    return integer_only_.empty();
  }

  // Writes operands before their operator: a + b * 2 becomes a, b, 2, '*', '+'.
  void emit(const Expr& e, build::Expression& out) {
    switch (e.kind) {
      case Expr::Kind::Integer: out.integer(e.integer); return;
      case Expr::Kind::Real: out.real(e.real); return;
      case Expr::Kind::Text: out.text(e.text); return;
      case Expr::Kind::Variable: emit_variable(e, out); return;
      case Expr::Kind::Unary:
        emit(e.operands[0], out);
        if (e.op == "-") {
          out.op('R');
        } else if (e.op == "!") {
          // There is no separate code for logical not; !x is written as x == 0.
          out.integer(0).op('=');
        } else if (e.op == "~") {
          // Flipping all bits equals xor with -1: ~5 is 5 ^ -1, which is -6.
          out.integer(-1).op('^');
        }
        // Any other unary operator adds no code and leaves the operand as it is.
        return;
      case Expr::Kind::Convert:
        emit(e.operands[0], out);
        out.op(e.op == "int" ? 'i' : 's');
        return;
      case Expr::Kind::Binary:
        emit(e.operands[0], out);
        emit(e.operands[1], out);
        out.op(opcode(e.op));
        return;
    }
  }

  std::optional<ResolvedVariable> variable_of(const Expr& e) {
    return context_.symbols.resolve(e.text, context_.script);
  }

 private:
  ExpressionContext& context_;
  ExpressionOptions options_;
  bool real_seen_ = false;
  // Points into the tree given to infer(), which must stay alive and unmoved until check_mode()
  // has run.
  std::vector<const Expr*> integer_only_;

  // Returns None so that a caller can report and leave in one statement.
  ValueType error(const Expr& e, std::string message) {
    context_.diagnostics.error(e.pos, std::move(message));
    return ValueType::None;
  }

  ValueType note_real(ValueType t, int bracket_depth) {
    // Reals inside an index leave the mode of the surrounding expression alone.
    if (t == ValueType::Real && bracket_depth == 0) real_seen_ = true;
    return t;
  }

  void note_integer_only(const Expr& e, int bracket_depth) {
    if (bracket_depth == 0) integer_only_.push_back(&e);
  }

  ValueType infer_variable(const Expr& e, int bracket_depth, bool top) {
    std::optional<ResolvedVariable> v = variable_of(e);
    if (!v) return error(e, "unknown variable '" + e.text + "'");
    if (e.indexed) {
      if (v->system && e.operands.size() != 1) {
        return error(e, "system variable '" + e.text + "' takes one index");
      }
      // The count check is lifted only for the outermost variable of a redimension, whose indices
      // are new sizes. Variables nested in its indices arrive with `top` false and are still
      // checked.
      if (!v->system && !(options_.redimension && top) &&
          static_cast<int>(e.operands.size()) != v->dimension_count) {
        return error(e, "'" + e.text + "' has " + std::to_string(v->dimension_count) +
                            " dimension(s) but " + std::to_string(e.operands.size()) +
                            " index(es) are given");
      }
      // Goes on after a bad index so that one run reports the faults in all of them.
      bool ok = true;
      for (const Expr& index : e.operands) {
        // The raised depth keeps the index out of the mode decision: in a[1.5] + 2 the sum still
        // runs in integer arithmetic. A real index passes here; only a text is refused.
        ValueType t = infer(index, bracket_depth + 1, false);
        if (t == ValueType::Text) {
          error(index, "an index must be a number");
          ok = false;
        } else if (t == ValueType::None) {
          ok = false;
        }
      }
      if (!ok) return ValueType::None;
    } else if (!v->system && v->dimension_count > 0 && !(top && options_.whole_array) &&
               !(top && options_.redimension)) {
      // A bare array name has no single value, so it is accepted only at the top and only with one
      // of the two options set.
      return error(e, "array '" + e.text + "' needs " + std::to_string(v->dimension_count) +
                          " index(es) here");
    }
    return v->type;
  }

  ValueType infer_binary(const Expr& e, int bracket_depth) {
    ValueType a = infer(e.operands[0], bracket_depth, false);
    // Inferred even when the left side failed, so that faults on both sides are reported.
    ValueType b = infer(e.operands[1], bracket_depth, false);
    if (a == ValueType::None || b == ValueType::None) return ValueType::None;
    const std::string& op = e.op;
    bool texts = a == ValueType::Text && b == ValueType::Text;
    bool numbers = is_number(a) && is_number(b);
    // The text cases must come before the number check below, which refuses every remaining pair
    // that includes a text.
    if (op == "+" && texts) return ValueType::Text;
    if ((op == "==" || op == "!=") && texts) return ValueType::Integer;
    if (!numbers) {
      if (a == ValueType::Text && b == ValueType::Text) {
        return error(e, "texts can only be joined with '+' and compared with '==' and '!='");
      }
      return error(e, std::string("'") + op + "' between " + type_name(a) + " and " + type_name(b) +
                          "; convert with str() or int()");
    }
    if (op == "%" || op == "&" || op == "|" || op == "^") {
      if (a != ValueType::Integer || b != ValueType::Integer) {
        return error(e, "'" + op + "' needs integers");
      }
      note_integer_only(e, bracket_depth);
      return ValueType::Integer;
    }
    if (op == "+" || op == "-" || op == "*" || op == "/") {
      // One real operand makes the result real: 1 + 2.5 is real, 1 + 2 an integer.
      return a == ValueType::Real || b == ValueType::Real ? ValueType::Real : ValueType::Integer;
    }
    return ValueType::Integer;  // comparisons and logic
  }

  // Opcodes are single characters. '&' and '|' stand for the logical operators, so the bitwise
  // ones become 'A' and 'O'. Operators not listed use their own character.
  static char opcode(const std::string& op) {
    if (op == "==") return '=';
    if (op == "!=") return '!';
    if (op == "<=") return 'S';
    if (op == ">=") return 'Z';
    if (op == "&&") return '&';
    if (op == "||") return '|';
    if (op == "&") return 'A';
    if (op == "|") return 'O';
    return op[0];  // + - * / % ^ < >
  }

  void emit_variable(const Expr& e, build::Expression& out) {
    std::optional<ResolvedVariable> v = variable_of(e);
    // Dereferenced without a test because infer_variable() has already refused unknown names.
    uint16_t number = static_cast<uint16_t>(v->number);
    if (!e.indexed) {
      if (!v->system && v->dimension_count > 0) {
        out.whole_variable(number);
      } else {
        out.variable(number);
      }
      return;
    }
    // The array number comes first, then the indices with separators between them: a[1,2] is open,
    // 1, separator, 2, close.
    out.open_array(number);
    for (size_t i = 0; i < e.operands.size(); i++) {
      if (i > 0) out.separator();
      emit(e.operands[i], out);
    }
    out.close_array();
  }
};

uint8_t selector_for(ValueType type, bool real_arithmetic) {
  if (type == ValueType::Text) return real_arithmetic ? kSelectorTextReal : kSelectorText;
  // The result type alone is not enough: 1.5 < 2 gives an integer but must be computed in reals,
  // so it takes kSelectorReal.
  return real_arithmetic ? kSelectorReal : kSelectorInteger;
}

}  // namespace

std::optional<CompiledExpression> compile_expression(const Expr& e, ExpressionContext& context,
                                                     ExpressionOptions options) {
  Compiler c(context, options);
  ValueType type = c.infer(e, 0, true);
  // check_mode() runs only when the types are sound, so a type fault is not followed by mode
  // errors.
  if (type == ValueType::None || !c.check_mode()) return std::nullopt;
  CompiledExpression out;
  out.type = type;
  out.real_arithmetic = c.real_seen();
  out.selector = selector_for(type, out.real_arithmetic);
  c.emit(e, out.code);
  if (out.code.bytes().size() > 0x7FFF0000u) return std::nullopt;
  return out;
}

std::optional<CompiledTarget> compile_target(const Expr& e, ExpressionContext& context,
                                             ExpressionOptions options) {
  if (e.kind != Expr::Kind::Variable) {
    context.diagnostics.error(e.pos, "expected a variable");
    return std::nullopt;
  }
  Compiler c(context, options);
  if (c.infer(e, 0, true) == ValueType::None) return std::nullopt;
  CompiledTarget out;
  out.variable = *c.variable_of(e);
  c.emit(e, out.code);
  return out;
}

}  // namespace mv::mvcc
