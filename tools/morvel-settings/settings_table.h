// Every word of mvcfg.dat a player can set: its name on the command line, the values it takes,
// and what it does, in English and Japanese (UTF-8; the window converts for its font layer).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mv::settings {

struct Choice {
  std::string_view name;  // what --set takes and --show prints
  uint32_t word_value;    // what the file holds for it
  std::string_view english;
  std::string_view japanese;
};

struct Setting {
  std::string_view name;
  int word;
  std::span<const Choice> choices;  // empty for a number between low and high
  uint32_t low = 0, high = 0;
  uint32_t built_in = 0;  // the word value that gives the engine's behaviour without a file
  std::string_view english_label, japanese_label;
  std::string_view english_help, japanese_help;
  bool in_window = true;  // false: no effect in this engine, shown by --show only
};

std::span<const Setting> all_settings();
const Setting* find_setting(std::string_view name);

// The value `word` takes for the setting, or nothing when the setting has no such value.
std::optional<uint32_t> parse_value(const Setting& setting, std::string_view text);
// The name --show prints for a word value the engine reads (a number for number settings).
std::string_view choice_name(const Setting& setting, uint32_t word_value,
                             std::array<char, 16>& buffer);
const Choice* find_choice(const Setting& setting, uint32_t word_value);

}  // namespace mv::settings
