// mvcfg.dat as the program keeps it: the 32 words as the engine reads them, so that what is
// shown is what the engine will do, and words the engine does not read keep their bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings_table.h"

namespace mv::settings {

inline constexpr size_t kWordCount = 32;

struct SettingsFile {
  std::array<uint32_t, kWordCount> words{};
  bool existed = false;
};

// The words of a file's bytes: a short file's missing words are zero, as the engine reads them.
SettingsFile words_of(const std::vector<uint8_t>& bytes);
// What a missing file means: every setting at its built-in value.
SettingsFile built_in_file();
// The value the engine takes for the setting: the word when the engine accepts it, else the
// value that stands for the engine's built-in behaviour.
uint32_t effective_value(const Setting& setting, const SettingsFile& file);
// The file with every setting at its effective value (a damaged word mended), other words kept.
SettingsFile mended(const SettingsFile& file);
std::vector<uint8_t> bytes_of(const SettingsFile& file);

// `folder` + "mvcfg.dat". A missing file reads as built_in_file(); false with `error` when the
// file is there but cannot be read.
bool read_settings(const std::string& folder, SettingsFile& file, std::string& error);
// Replaces the file durably (never torn by a crash). False with `error` naming the file.
bool write_settings(const std::string& folder, const SettingsFile& file, std::string& error);

std::string settings_path(const std::string& folder);

}  // namespace mv::settings
