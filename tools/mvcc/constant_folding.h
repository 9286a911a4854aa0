// Values known at compile time: initial values, array sizes, configuration values. Arithmetic
// follows the engine's (division by 0 gives 0, integers wrap).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ast.h"

namespace mv::mvcc {

struct Constant {
  ValueType type = ValueType::Integer;
  int64_t integer = 0;
  double real = 0;
  std::string text;  // code page 932

  double as_real() const { return type == ValueType::Real ? real : static_cast<double>(integer); }
};

// The value of an expression made of literals and operators only; none otherwise.
std::optional<Constant> fold_constant(const Expr& e);

}  // namespace mv::mvcc
