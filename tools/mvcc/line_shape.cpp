/*
 * Tells code from message text by the start of a line, without lexing it. classify() first tests
 * for fixed leading characters, then looks at the first word. A keyword always makes a statement,
 * a command name only when nothing or an argument follows, and another word only when it begins an
 * assignment. What fits none of these is message text, so prose may start with a command's name.
 */
#include "line_shape.h"

#include <algorithm>
#include <array>

#include "catalog/command_catalog.h"
#include "lexer.h"

namespace mv::mvcc {

namespace {

constexpr std::array<std::string_view, 16> kKeywords = {
    "if",     "elif",  "else",   "while",  "repeat", "break", "continue", "goto",
    "call",   "return", "include", "global", "local", "int",  "real",     "text"};

constexpr std::array<std::string_view, 9> kAssignOps = {"=",  "+=", "-=", "*=", "/=",
                                                        "%=", "&=", "|=", "^="};

}  // namespace

bool is_keyword(std::string_view word) {
  for (std::string_view k : kKeywords) {
    if (k == word) return true;
  }
  return word == "config";
}

bool is_assign_op(std::string_view op) {
  for (std::string_view k : kAssignOps) {
    if (k == op) return true;
  }
  return false;
}

bool blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; }

size_t indent_of(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && blank(static_cast<unsigned char>(line[i]))) i++;
  return i;
}

size_t word_length(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && identifier_part(static_cast<unsigned char>(s[i]))) i++;
  return i;
}

bool looks_like_assignment(std::string_view s) {
  size_t n = word_length(s);
  // word_length() counts digits too, so the first byte is tested by itself: "3 = x" is no
  // assignment.
  if (n == 0 || !identifier_start(static_cast<unsigned char>(s[0]))) return false;
  size_t i = n;
  while (i < s.size() && blank(static_cast<unsigned char>(s[i]))) i++;
  std::string_view rest = s.substr(i);
  if (rest.starts_with("[")) {
    // An element: the operator follows the index list ("name[...] ="), so "word [x]" stays text.
    int depth = 0;
    // Brackets inside a string must not count, as in name["]"] = 1.
    bool quoted = false;
    size_t k = 0;
    for (; k < rest.size(); k++) {
      char c = rest[k];
      if (quoted) {
        // Steps over the escaped character, so that \" does not end the string.
        if (c == '\\') k++;
        else if (c == '"') quoted = false;
      } else if (c == '"') {
        quoted = true;
      } else if (c == '[') {
        // Nested indices need the depth: in a[b[1]] = 2 it runs 1, 2, 1, 0, and the loop stops at
        // the outer bracket.
        depth++;
      } else if (c == ']' && --depth == 0) {
        break;
      }
    }
    if (k >= rest.size()) return true;  // unclosed: let the statement parser report it
    rest = rest.substr(k + 1);
    rest.remove_prefix(std::min(rest.size(), indent_of(rest)));
  }
  // Must come before the loop, where "=" would match the start of "==" and take a comparison for
  // an assignment.
  if (rest.starts_with("==")) return false;
  for (std::string_view op : kAssignOps) {
    if (rest.starts_with(op)) return true;
  }
  return false;
}

bool rest_is_empty(std::string_view s) {
  size_t i = indent_of(s);
  return i == s.size() || s.substr(i).starts_with("//");
}

LineKind classify(std::string_view trimmed) {
  if (trimmed.empty()) return LineKind::Blank;
  if (trimmed.starts_with("//")) return LineKind::Comment;
  if (trimmed[0] == '\\') return LineKind::Message;
  if (trimmed[0] == '*') return LineKind::Label;
  if (trimmed[0] == '}') return LineKind::Close;
  size_t n = word_length(trimmed);
  if (n == 0 || !identifier_start(static_cast<unsigned char>(trimmed[0]))) return LineKind::Message;
  std::string_view word = trimmed.substr(0, n);
  std::string_view rest = trimmed.substr(n);
  if (is_keyword(word)) {
    // A keyword followed by a letter is a longer word ("iffy"); word_length already took it.
    return LineKind::Statement;
  }
  if (catalog::find_command(word) >= 0) {
    size_t i = indent_of(rest);
    // With a command named `show`, "show" alone and "show x = 3" are statements, while "show me
    // the way" is text. The argument must be set off by a blank.
    if (rest_is_empty(rest) || (i > 0 && looks_like_assignment(rest.substr(i)))) {
      return LineKind::Statement;
    }
    return LineKind::Message;
  }
  return looks_like_assignment(trimmed) ? LineKind::Statement : LineKind::Message;
}

}  // namespace mv::mvcc
