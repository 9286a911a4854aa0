// The game's error texts, in Japanese (the engine's own language) and in English: one per error
// code the engine raises that has no text built into the engine, and the texts of the C library
// error numbers. The compiler writes them into the error text file and the command list file;
// the engine never links this table, it reads those files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace mv::catalog {

enum class Language : uint8_t { Japanese, English };

// printf-style formats (%s for names and paths, %d for numbers) with their arguments in the
// order the raisers pass them. The Japanese text is Shift-JIS; "\n" is a line break.
struct ErrorTextSpec {
  int32_t code;
  std::string_view japanese;
  std::string_view english;

  std::string_view text(Language language) const {
    return language == Language::English ? english : japanese;
  }
};

// The error text file holds at most this many entries.
inline constexpr size_t kErrorTextLimit = 256;
// The command list file carries one text per C library error number from 0.
inline constexpr int kErrorNumberCount = 37;

// Every entry, in ascending code order.
std::span<const ErrorTextSpec> error_text_specs();
// The entry of a code, or null.
const ErrorTextSpec* find_error_text(int32_t code);
// The text of a C library error number 0..36; empty outside that range.
std::string_view error_number_text(Language language, int number);

}  // namespace mv::catalog
