// Compiles expressions to the postfix bytecode with the evaluator selector that gives them their
// meaning. An expression that holds a real anywhere outside an index is computed in real
// arithmetic throughout; operations that only exist for integers are refused there.
#pragma once

#include <cstdint>
#include <optional>

#include "ast.h"
#include "diagnostics.h"
#include "script/builder/expression_builder.h"
#include "symbols.h"

namespace mv::mvcc {

// Evaluator selectors of argument records.
inline constexpr uint8_t kSelectorInteger = 1;
inline constexpr uint8_t kSelectorReal = 2;
inline constexpr uint8_t kSelectorText = 3;
inline constexpr uint8_t kSelectorTextReal = 4;

struct ExpressionContext {
  Diagnostics& diagnostics;
  const SymbolTable& symbols;
  int script = 0;
};

struct ExpressionOptions {
  bool whole_array = false;  // a bare array name names the whole array (command arguments)
  bool redimension = false;  // the indices are new sizes (DECLARE_* targets)
};

struct CompiledExpression {
  build::Expression code;
  ValueType type = ValueType::None;
  bool real_arithmetic = false;
  uint8_t selector = kSelectorInteger;
};

// None after reporting.
std::optional<CompiledExpression> compile_expression(const Expr& e, ExpressionContext& context,
                                                     ExpressionOptions options = {});

// A variable as the target of a store: its code, type and whether it can be written.
struct CompiledTarget {
  build::Expression code;
  ResolvedVariable variable;
};
std::optional<CompiledTarget> compile_target(const Expr& e, ExpressionContext& context,
                                             ExpressionOptions options = {});

bool is_number(ValueType t);

}  // namespace mv::mvcc
