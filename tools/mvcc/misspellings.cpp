/*
 * Decides whether a line about to be read as dialogue was really meant as a statement, and words
 * the message that says so. misspelled_statement takes the first word of the line through a chain
 * of tests: an exact command name with badly written arguments, a near or wrongly cased command
 * name, a near keyword, and last a bare comparison. What follows the word weighs in too, since an
 * ordinary sentence can begin with the same letters. Near names are found by edit distance,
 * against a list of command names that is built at its first use.
 */
#include "misspellings.h"

#include <algorithm>
#include <array>
#include <vector>

#include "catalog/command_catalog.h"
#include "lexer.h"
#include "line_shape.h"
#include "statement_codegen.h"

namespace mv::mvcc {

namespace {

// Only such words can be mistyped command names; dialogue (any byte from 0x80) never is, and
// skipping it keeps the check cheap on a script of many lines.
bool command_shaped(std::string_view word) {
  // all_of holds for an empty range, so the empty word has to be ruled out first.
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string upper_ascii(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

const std::vector<std::string_view>& command_names() {
  // Built once, in catalog order, from the command slots alone, so that no other kind of slot is
  // ever suggested as a command.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const catalog::CommandSpec& spec : catalog::command_specs()) {
      if (spec.slot == catalog::SlotKind::Command) out.push_back(spec.name);
    }
    return out;
  }();
  return names;
}

bool all_upper_name(std::string_view word) {
  // A digit or '_' may follow but not lead: 'A1' passes, '1A' does not.
  if (word.empty() || word[0] < 'A' || word[0] > 'Z') return false;
  return std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

bool all_lower_letters(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool simple_operand(std::string_view s) {
  size_t i = indent_of(s);
  s.remove_prefix(i);
  while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (s.empty()) return false;
  // A lone quote is both the first and the last character, so the size test keeps it from passing
  // as a complete text.
  if (s.front() == '"') return s.size() >= 2 && s.back() == '"';
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return identifier_part(static_cast<unsigned char>(c)) || c == '.'; });
}

// Whether what follows a word has the shape of `keyword`'s operands, so that a word one edit
// from the keyword is a misspelled statement rather than the start of a sentence.
bool fits_keyword(std::string_view keyword, std::string_view rest) {
  rest.remove_prefix(std::min(rest.size(), indent_of(rest)));
  while (!rest.empty() && blank(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
  if (keyword == "if" || keyword == "while" || keyword == "elif") {
    // A '{' alone is not enough, because these three need a condition before it.
    return rest.size() > 1 && rest.back() == '{';
  }
  if (keyword == "else" || keyword == "config") return rest == "{";
  if (keyword == "repeat") return rest.empty() || rest.back() == '{';
  if (keyword == "break" || keyword == "continue") {
    // An empty rest passes as well: the loop count may be left out.
    return std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  if (keyword == "goto" || keyword == "call") {
    if (rest.starts_with("*")) rest.remove_prefix(1);
    size_t n = word_length(rest);
    // One word must reach to the end of the line; only 'call' may go on, with its parameter list.
    return n > 0 && (n == rest.size() || (keyword == "call" && rest[n] == '('));
  }
  if (keyword == "return") {
    // Each part between commas must be a simple operand. For 'a, b' the parts are 'a' and ' b',
    // then start becomes 5, past the size of 4, and the loop ends. An empty rest fails on its one
    // empty part and is accepted there as a bare 'return'; 'a,' fails on the empty part after its
    // comma.
    for (size_t start = 0; start <= rest.size();) {
      size_t comma = rest.find(',', start);
      if (comma == std::string_view::npos) comma = rest.size();
      if (!simple_operand(rest.substr(start, comma - start))) return rest.empty();
      start = comma + 1;
    }
    return true;
  }
  if (keyword == "include") return rest.starts_with("\"");
  return false;
}

// The way to write `command` with its arguments, for a line that names the command but writes
// its arguments some other way: `MESSAGE_APPEND "hi"` becomes `MESSAGE_APPEND text="hi"`.
std::string right_form(int number, std::string_view rest) {
  const catalog::CommandSpec& command = catalog::command_spec(number);
  const std::string name(command.name);
  // A command that has a statement form of its own is explained by that form, and its arguments
  // are not listed.
  if (const char* instead = statement_for(number)) {
    return "'" + name + "' is written as " + instead;
  }
  std::vector<std::string_view> names;
  // The compiler writes MESSAGE_END's one record itself.
  if (name != "MESSAGE_END") {
    for (const catalog::ArgumentSpec& a : command.arguments) {
      if (!a.reserved) names.push_back(a.name);
    }
  }
  if (names.empty()) {
    return "'" + name + "' takes no arguments; write it alone on its line";
  }
  rest.remove_prefix(std::min(rest.size(), indent_of(rest)));
  while (!rest.empty() && blank(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
  // The author's own operand goes into the example only if it is a single one; a comma, even
  // inside a quoted text, turns it into '...'.
  const bool one_value = simple_operand(rest) && rest.find(',') == std::string_view::npos;
  std::string example = name + " " + std::string(names[0]) + "=" +
                        (one_value ? std::string(rest) : std::string("..."));
  if (names.size() > 1 && !one_value) example += ", " + std::string(names[1]) + "=...";
  std::string list;
  constexpr size_t kListed = 8;
  for (size_t i = 0; i < names.size() && i < kListed; i++) {
    list += (i == 0 ? "" : ", ") + std::string(names[i]);
  }
  if (names.size() > kListed) {
    // With 11 names the first 8 are listed, followed by 'and 3 more'.
    list += " and " + std::to_string(names.size() - kListed) + " more (docs/commands.md)";
  }
  return "'" + name + "' takes its arguments as name=value, separated by commas: write " + example +
         " (its arguments: " + list + ")";
}

}  // namespace

std::optional<std::string> misspelled_statement(std::string_view trimmed) {
  size_t n = word_length(trimmed);
  // The test for n comes first, so trimmed[0] is read only when there is a first character.
  if (n == 0 || !identifier_start(static_cast<unsigned char>(trimmed[0]))) return std::nullopt;
  std::string word(trimmed.substr(0, n));
  std::string_view rest = trimmed.substr(n);
  // True when the word stands alone or when a blank and then something like 'name=' come after it,
  // which is what sets a command apart from a sentence.
  const bool arguments_follow =
      rest_is_empty(rest) || (indent_of(rest) > 0 && looks_like_assignment(rest.substr(indent_of(rest))));
  // The parser does not call this check for a line that begins with a backslash, so this advice
  // gets real dialogue past it.
  const std::string dialogue = "; dialogue that starts this way begins with '\\'";
  if (command_shaped(word)) {
    if (int number = catalog::find_command(word); number >= 0) {
      // Spelled right, but what follows is not written as a command's arguments are. A short
      // name followed by words stays dialogue ("END of the story").
      if (word.find('_') != std::string::npos || simple_operand(rest)) {
        return right_form(number, rest) + dialogue;
      }
      return std::nullopt;
    }
    if (all_upper_name(word)) {
      bool named_like_a_command = word.find('_') != std::string::npos;
      // Short words get a smaller allowance, as two edits in four letters would match unrelated
      // words.
      std::string_view near = nearest_command(word, named_like_a_command ? 3 : (n <= 4 ? 1 : 2));
      // An underscore is proof enough: the word is reported even when no command is near. Without
      // one, it takes a near name, fitting arguments and at least three letters.
      if ((named_like_a_command || (!near.empty() && arguments_follow && n >= 3))) {
        return "unknown command '" + word + "'" +
               (near.empty() ? std::string() : " (did you mean '" + std::string(near) + "'?)") +
               dialogue;
      }
    } else {
      // The exact spelling was looked up above and not found, so a hit here differs from the
      // command only in case.
      int exact = catalog::find_command(upper_ascii(word));
      if (exact >= 0 && arguments_follow) {
        return "commands are written in upper case (did you mean '" +
               std::string(catalog::command_spec(exact).name) + "'?)" + dialogue;
      }
    }
    if (all_lower_letters(word) && !is_keyword(word)) {
      static constexpr std::array<std::string_view, 11> kStatementWords = {
          "if", "elif", "else", "while", "repeat", "break", "continue", "goto", "call", "return",
          "include"};
      // One edit is the limit, and the rest of the line must fit too: 'esle {' is reported as
      // 'else', while 'esle where' stays dialogue.
      std::string_view near = nearest_name(word, kStatementWords, 1);
      if (!near.empty() && word.size() >= near.size() - 1 && word.size() > 1 &&
          fits_keyword(near, rest)) {
        return "unknown word '" + word + "' (did you mean '" + std::string(near) + "'?)" + dialogue;
      }
    }
  }
  std::string_view after = rest.substr(indent_of(rest));
  if (after.starts_with("==") || after.starts_with("!=")) {
    return "a comparison alone does nothing; assign with '=', test with 'if'" + dialogue;
  }
  return std::nullopt;
}

size_t edit_distance(std::string_view a, std::string_view b) {
  // Optimal string alignment: two neighbours swapped ("retrun") count as one edit.
  const size_t w = b.size() + 1;
  // Cell (i, j) holds the distance between the first i bytes of a and the first j bytes of b. The
  // whole table is kept because a swap looks two rows back.
  std::vector<size_t> d((a.size() + 1) * w);
  auto at = [&](size_t i, size_t j) -> size_t& { return d[i * w + j]; };
  for (size_t i = 0; i <= a.size(); i++) at(i, 0) = i;
  for (size_t j = 0; j <= b.size(); j++) at(0, j) = j;
  for (size_t i = 1; i <= a.size(); i++) {
    for (size_t j = 1; j <= b.size(); j++) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
      // For 'esle' and 'else' the swapped middle pair costs 1 here, where two replacements would
      // cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(a.size(), b.size());
}

std::string_view nearest_name(std::string_view word, std::span<const std::string_view> names,
                              size_t limit) {
  std::string_view best;
  // Starting one above the limit lets the strict comparison below accept a distance equal to the
  // limit, and keeps the first of equals.
  size_t best_distance = limit + 1;
  for (std::string_view name : names) {
    // Every edit changes the length by one at most.
    const size_t gap = word.size() > name.size() ? word.size() - name.size() : name.size() - word.size();
    // The bound shrinks with each better name; after an exact match it is 0 and the remaining
    // names are skipped.
    if (gap >= best_distance) continue;
    size_t d = edit_distance(word, name);
    if (d < best_distance) {
      best = name;
      best_distance = d;
    }
  }
  return best;
}

std::string_view nearest_command(std::string_view word, size_t limit) {
  // The upper-case copy lives only until this statement ends; the result is a view of a listed
  // name or empty, never of the copy.
  return nearest_name(upper_ascii(word), command_names(), limit);
}

}  // namespace mv::mvcc
