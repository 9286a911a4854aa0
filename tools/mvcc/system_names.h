// Readable names of the engine's system variables (numbers 0 to 999), and `sys_N` for any number
// without a name of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ast.h"

namespace mv::mvcc {

struct SystemName {
  std::string_view name;
  int32_t number;
  bool indexed;  // the element (one index) selects a part: a key, a parameter, a date field
};

struct SystemVariable {
  int32_t number = 0;
  ValueType type = ValueType::Integer;
  bool indexed = true;
  bool writable = false;
};

std::optional<SystemVariable> find_system_variable(std::string_view name);
ValueType system_variable_type(int32_t number);
bool system_variable_writable(int32_t number);

inline constexpr int32_t kFirstUserVariable = 1000;

}  // namespace mv::mvcc
