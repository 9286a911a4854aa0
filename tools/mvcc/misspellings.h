// Names close to a command or keyword: a misspelled statement would otherwise be read as a line
// of dialogue and never run.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace mv::mvcc {

// Edits (insert, delete or replace one character, swap two neighbours) that turn `a` into `b`.
size_t edit_distance(std::string_view a, std::string_view b);

// The name in `names` nearest to `word` within `limit` edits (the first of equals), or "".
std::string_view nearest_name(std::string_view word, std::span<const std::string_view> names,
                              size_t limit);

// The command name nearest to `word` (compared in upper case) within `limit` edits, or "".
std::string_view nearest_command(std::string_view word, size_t limit);

}  // namespace mv::mvcc
