// The parsed form of a source file: expressions, statements, declarations and the configuration
// block. Texts that reach the engine are already in code page 932 here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace mv::mvcc {

enum class ValueType : uint8_t { None, Integer, Real, Text };

struct Expr {
  enum class Kind : uint8_t {
    Integer,
    Real,
    Text,
    Variable,  // name, with `indices` when `indexed`
    Unary,     // op: "-", "+", "!", "~"
    Binary,    // op: the operator as written
    Convert,   // op: "int" (text to integer) or "str" (number to text)
  };
  Kind kind = Kind::Integer;
  SourcePos pos;
  int64_t integer = 0;
  double real = 0;
  std::string text;  // Text: code page 932 bytes; Variable: the name as written (UTF-8)
  std::string op;
  bool indexed = false;
  std::vector<Expr> operands;  // Unary/Convert: 1, Binary: 2, Variable: the indices
};

// One keyword argument of a command: `name op value`.
struct CommandArgument {
  SourcePos pos;
  std::string name;
  std::string op;  // "=", "+=", ...
  Expr value;
};

// A piece of a message: text, an inline code or a printed value.
struct MessagePiece {
  enum class Kind : uint8_t { Text, Click, NewLine, NewPage, Print };
  Kind kind = Kind::Text;
  SourcePos pos;
  std::string text;  // Text: code page 932 bytes
  std::optional<Expr> value;
};

struct Stmt;

struct Branch {
  SourcePos pos;
  std::optional<Expr> condition;  // none for `else`
  std::vector<Stmt> body;
};

struct Stmt {
  enum class Kind : uint8_t {
    Label,     // name (UTF-8), label_bytes
    Goto,      // name or target
    Call,      // name or target, values, results
    Return,    // values
    Assign,    // lhs op rhs
    Command,   // name, arguments
    If,        // branches
    While,     // condition (optional), body
    Repeat,    // condition = count (optional), body
    Break,     // count
    Continue,  // count
    Message,   // pieces; ends with the message's end
  };
  Kind kind = Kind::Label;
  SourcePos pos;
  std::string name;
  std::string label_bytes;        // a label's or constant target's name in code page 932
  std::optional<Expr> target;     // a computed label (goto/call)
  std::vector<Expr> values;       // call parameters, return results
  std::vector<Expr> results;      // call: variables that receive the results
  std::optional<Expr> lhs;
  std::string op;
  std::optional<Expr> rhs;
  std::vector<CommandArgument> arguments;
  std::vector<Branch> branches;
  std::optional<Expr> condition;
  std::vector<Stmt> body;
  int64_t count = 1;
  std::vector<MessagePiece> pieces;
};

struct Declaration {
  SourcePos pos;
  bool local = false;
  ValueType type = ValueType::Integer;
  std::string name;
  std::vector<Expr> dimensions;
  std::optional<Expr> initial;
};

struct ConfigEntry {
  SourcePos pos;
  std::string key;
  std::vector<Expr> values;
};

// One source file: one compiled script.
struct ScriptUnit {
  int file = -1;  // Diagnostics file index
  std::string path;
  std::vector<Stmt> body;
  std::vector<Declaration> declarations;
  std::vector<std::pair<SourcePos, std::string>> includes;  // path as written, resolved later
  std::optional<SourcePos> config_pos;
  std::vector<ConfigEntry> config;
};

}  // namespace mv::mvcc
