// The program's variables: declarations numbered from 1000 in the order they appear (the
// declaration file's records), global ones visible in every script, local ones in their own.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ast.h"
#include "diagnostics.h"
#include "script/builder/script_file_builder.h"

namespace mv::mvcc {

struct VariableSymbol {
  std::string name;
  int32_t number = 0;
  ValueType type = ValueType::Integer;
  std::vector<int32_t> dimensions;
  bool local = false;
  int script = 0;
  SourcePos pos;
};

// What a name in an expression stands for.
struct ResolvedVariable {
  int32_t number = 0;
  ValueType type = ValueType::Integer;
  int dimension_count = 0;  // user variables; system variables take at most one index
  bool system = false;
  bool system_indexed = false;
  bool writable = true;
};

// Variable numbers are 16-bit in the bytecode.
inline constexpr int32_t kHighestVariableNumber = 65535;
// The engine refuses arrays of more elements than this.
inline constexpr int64_t kElementLimit = 4000000;

struct SymbolTable {
  std::vector<VariableSymbol> variables;
  std::map<std::string, size_t, std::less<>> globals;
  std::vector<std::map<std::string, size_t, std::less<>>> locals;  // per script

  std::optional<ResolvedVariable> resolve(std::string_view name, int script) const;
  // The number of a variable by name as a test or tool sees it (a global, else the first local).
  std::optional<int32_t> number_of(std::string_view name) const;
  int32_t highest_number() const;
};

// Numbers every declaration of every script and builds the declaration file's records.
void declare_variables(const std::vector<ScriptUnit>& scripts, SymbolTable& symbols,
                       std::vector<build::DeclarationSpec>& records, Diagnostics& diagnostics);

}  // namespace mv::mvcc
