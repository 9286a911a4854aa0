/*
 * Gives each declared variable its number and turns a name used in a script back into a variable.
 * declare_variables walks the scripts in order, checks each declaration through the file-local
 * helpers, then appends to the symbol table and the output records together. The scope maps hold
 * indexes into symbols.variables, not variable numbers, so that vector may only grow at its end.
 * Lookups through resolve and number_of give full answers only once declare_variables has run.
 */
#include "symbols.h"

#include "constant_folding.h"
#include "script/builder/expression_builder.h"
#include "system_names.h"

namespace mv::mvcc {

// The script's own locals are searched first, then the globals, then the system variables, so a
// local hides a global of the same name. A script number outside the table, such as -1, skips the
// locals. nullopt means that no variable has the name.
std::optional<ResolvedVariable> SymbolTable::resolve(std::string_view name, int script) const {
  const VariableSymbol* found = nullptr;
  if (script >= 0 && static_cast<size_t>(script) < locals.size()) {
    auto it = locals[static_cast<size_t>(script)].find(name);
    if (it != locals[static_cast<size_t>(script)].end()) found = &variables[it->second];
  }
  if (found == nullptr) {
    auto it = globals.find(name);
    if (it != globals.end()) found = &variables[it->second];
  }
  if (found != nullptr) {
    return ResolvedVariable{found->number, found->type, static_cast<int>(found->dimensions.size()),
                            false, false, true};
  }
  std::optional<SystemVariable> s = find_system_variable(name);
  if (!s) return std::nullopt;
  return ResolvedVariable{s->number, s->type, 0, true, s->indexed, s->writable};
}

std::optional<int32_t> SymbolTable::number_of(std::string_view name) const {
  auto it = globals.find(name);
  if (it != globals.end()) return variables[it->second].number;
  for (const auto& scope : locals) {
    auto l = scope.find(name);
    if (l != scope.end()) return variables[l->second].number;
  }
  return std::nullopt;
}

// Numbers are handed out in ascending order, so the last entry has the highest. With no variables
// the result is one below the first user number, which makes a range from first to highest empty.
int32_t SymbolTable::highest_number() const {
  return variables.empty() ? kFirstUserVariable - 1 : variables.back().number;
}

namespace {

bool reserved_word(std::string_view name) {
  static constexpr std::string_view kWords[] = {
      "if", "elif", "else", "while", "repeat", "break", "continue", "goto", "call", "return",
      "include", "global", "local", "int", "real", "text", "config", "str"};
  for (std::string_view w : kWords) {
    if (w == name) return true;
  }
  return false;
}

// Sizes of an array declaration; false after reporting.
bool dimension_sizes(const Declaration& d, std::vector<int32_t>& sizes, Diagnostics& diagnostics) {
  if (d.dimensions.size() > 8) {
    diagnostics.error(d.pos, "an array has at most 8 dimensions");
    return false;
  }
  int64_t elements = 1;
  for (const Expr& e : d.dimensions) {
    std::optional<Constant> c = fold_constant(e);
    if (!c || c->type != ValueType::Integer) {
      diagnostics.error(e.pos, "an array size must be a constant integer");
      return false;
    }
    if (c->integer < 1 || c->integer > kElementLimit) {
      diagnostics.error(e.pos, "an array size must be from 1 to 4000000");
      return false;
    }
    // Both factors are at most 4000000 here, so the product stays within 1.6e13 and cannot
    // overflow 64 bits. Sizes 2000 and 3000 each pass alone but give 6000000 and are refused.
    elements *= c->integer;
    if (elements > kElementLimit) {
      diagnostics.error(d.pos, "array '" + d.name + "' has more than 4000000 elements");
      return false;
    }
    sizes.push_back(static_cast<int32_t>(c->integer));
  }
  return true;
}

// Returns true when there is no initial value, leaving the spec's defaults, and false only after
// reporting an error. An integer constant is accepted for a real variable and converted, but a
// real constant is refused for an int.
bool initial_value(const Declaration& d, build::DeclarationSpec& spec, Diagnostics& diagnostics) {
  if (!d.initial) return true;
  std::optional<Constant> c = fold_constant(*d.initial);
  if (!c) {
    diagnostics.error(d.initial->pos, "an initial value must be a constant");
    return false;
  }
  switch (d.type) {
    case ValueType::Integer:
      if (c->type != ValueType::Integer) {
        diagnostics.error(d.initial->pos, "'int " + d.name + "' needs an integer initial value");
        return false;
      }
      spec.initial_integer = c->integer;
      return true;
    case ValueType::Real:
      if (c->type == ValueType::Text) {
        diagnostics.error(d.initial->pos, "'real " + d.name + "' needs a number as initial value");
        return false;
      }
      spec.initial_real = c->as_real();
      return true;
    default:
      if (c->type != ValueType::Text) {
        diagnostics.error(d.initial->pos, "'text " + d.name + "' needs a text as initial value");
        return false;
      }
      if (c->text.size() > 4095) {
        diagnostics.error(d.initial->pos, "an initial text holds at most 4095 bytes");
        return false;
      }
      // The text is stored as an encoded text expression, not as raw bytes; the 4095 limit above
      // applies to the text before encoding.
      spec.initial_text = build::Expression().text(c->text).bytes();
      return true;
  }
}

uint8_t type_code(ValueType t) {
  return t == ValueType::Integer ? 1 : t == ValueType::Real ? 2 : 3;
}

}  // namespace

void declare_variables(const std::vector<ScriptUnit>& scripts, SymbolTable& symbols,
                       std::vector<build::DeclarationSpec>& records, Diagnostics& diagnostics) {
  // One map per script, even for a script without locals, so that a script number can index the
  // vector directly.
  symbols.locals.resize(scripts.size());
  int32_t next = kFirstUserVariable;
  for (size_t script = 0; script < scripts.size(); script++) {
    for (const Declaration& d : scripts[script].declarations) {
      if (reserved_word(d.name) || find_system_variable(d.name)) {
        diagnostics.error(d.pos, "'" + d.name + "' is a reserved word or a system variable's name");
        continue;
      }
      // Duplicates are looked for in one scope only: a global and a local may share a name, as may
      // locals of different scripts.
      auto& scope = d.local ? symbols.locals[script] : symbols.globals;
      auto existing = scope.find(d.name);
      if (existing != scope.end()) {
        const VariableSymbol& first = symbols.variables[existing->second];
        diagnostics.error(d.pos, "'" + d.name + "' is declared twice (first at " +
                                     diagnostics.file_name(first.pos.file) + ":" +
                                     std::to_string(first.pos.line) + ")");
        continue;
      }
      build::DeclarationSpec spec;
      std::vector<int32_t> sizes;
      if (!dimension_sizes(d, sizes, diagnostics) || !initial_value(d, spec, diagnostics)) {
        // A rejected declaration uses up no number and leaves no symbol, so the numbers of
        // accepted variables have no gaps.
        continue;
      }
      if (next > kHighestVariableNumber) {
        diagnostics.error(d.pos, "more than 64536 variables");
        return;
      }
      spec.scope = d.local ? 2 : 1;
      spec.script_number = static_cast<uint16_t>(script);
      spec.variable = static_cast<uint16_t>(next);
      spec.type = type_code(d.type);
      spec.dimension_sizes = sizes;
      records.push_back(std::move(spec));
      // The index is taken before the push_back below, when the size is still the position of the
      // new entry.
      scope[d.name] = symbols.variables.size();
      symbols.variables.push_back({d.name, next, d.type, sizes, d.local, static_cast<int>(script), d.pos});
      next++;
    }
  }
}

}  // namespace mv::mvcc
