// Names close to a command or keyword: a misspelled statement would otherwise be read as a line
// of dialogue and never run.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mv::mvcc {

// For a line of message text (`trimmed`, without its leading blanks) that was surely meant as a
// statement, the message that says what to write instead: a misspelled command or keyword, a
// command whose arguments are not written name=value, a comparison standing alone.
std::optional<std::string> misspelled_statement(std::string_view trimmed);

// Edits (insert, delete or replace one character, swap two neighbours) that turn `a` into `b`.
size_t edit_distance(std::string_view a, std::string_view b);

// The name in `names` nearest to `word` within `limit` edits (the first of equals), or "".
std::string_view nearest_name(std::string_view word, std::span<const std::string_view> names,
                              size_t limit);

// The command name nearest to `word` (compared in upper case) within `limit` edits, or "".
std::string_view nearest_command(std::string_view word, size_t limit);

}  // namespace mv::mvcc
