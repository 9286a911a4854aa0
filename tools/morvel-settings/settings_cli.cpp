/*
 * Carries out the command line's show, set and reset on the settings of one game folder. Each
 * command loads the file into an array of words, works on that copy, and the two that change it
 * write it back in a single save at the end, so an earlier error leaves the file as it was.
 * Results are exit codes: 0 for done, 1 for a failed read or write, 2 for a bad assignment.
 */
#include "settings_cli.h"

#include <array>
#include <string_view>

#include "settings_file.h"

namespace mv::settings {

namespace {

std::string values_of(const Setting& s) {
  if (s.choices.empty()) {
    return std::to_string(s.low) + " to " + std::to_string(s.high);
  }
  std::string list;
  for (const Choice& c : s.choices) {
    if (!list.empty()) list += ", ";
    list += c.name;
  }
  return list;
}

// A missing file is not a failure here: it loads with existed false, which run_show reports before
// listing the values.
bool load(const std::string& folder, SettingsFile& file, std::FILE* err) {
  std::string error;
  if (!read_settings(folder, file, error)) {
    std::fprintf(err, "morvel-settings: %s\n", error.c_str());
    return false;
  }
  return true;
}

int save(const std::string& folder, const SettingsFile& file, std::FILE* err) {
  std::string error;
  if (!write_settings(folder, file, error)) {
    std::fprintf(err, "morvel-settings: %s; the old settings are kept\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int run_show(const std::string& folder, std::FILE* out, std::FILE* err) {
  SettingsFile file;
  if (!load(folder, file, err)) return 1;
  if (!file.existed) {
    std::fprintf(out, "# %s does not exist: the engine uses its built-in values\n",
                 settings_path(folder).c_str());
  }
  for (const Setting& s : all_settings()) {
    // Scratch space for choice_name. Its result is copied into a std::string at once, so no view
    // can outlast the buffer.
    std::array<char, 16> buffer{};
    const uint32_t value = effective_value(s, file);
    const uint32_t raw = file.words[static_cast<size_t>(s.word)];
    const std::string line = std::string(s.name) + "=" + std::string(choice_name(s, value, buffer));
    std::fprintf(out, "%-28s # word %d, %.*s (%s)\n", line.c_str(), s.word,
                 static_cast<int>(s.english_label.size()), s.english_label.data(),
                 values_of(s).c_str());
    std::fprintf(out, "    %.*s\n", static_cast<int>(s.english_help.size()), s.english_help.data());
    if (raw != value) {
      std::fprintf(out,
                   "    (the file holds %u, which the engine does not accept; it reads as %s)\n",
                   raw, std::string(choice_name(s, value, buffer)).c_str());
    }
  }
  return 0;
}

int run_set(const std::string& folder, const std::vector<std::string>& assignments,
            std::FILE* err) {
  SettingsFile file;
  if (!load(folder, file, err)) return 1;
  // Mending comes before the assignments, so it cannot alter a value the player has just set.
  file = mended(file);
  // Every assignment is checked before anything is written.
  for (const std::string& a : assignments) {
    const size_t eq = a.find('=');
    const std::string_view name = std::string_view(a).substr(0, eq);
    const Setting* s = find_setting(name);
    // This check must come before the text is cut out: without '=', eq is npos, eq + 1 wraps to 0
    // and the whole argument would pass as the value. Only the first '=' splits, so NAME=a=b gives
    // the text a=b.
    if (eq == std::string::npos || s == nullptr) {
      std::fprintf(err,
                   "morvel-settings: '%s' is not NAME=VALUE with a known name; "
                   "'morvel-settings GAMEDIR --show' lists the names\n",
                   a.c_str());
      return 2;
    }
    const std::string_view text = std::string_view(a).substr(eq + 1);
    const std::optional<uint32_t> value = parse_value(*s, text);
    if (!value) {
      std::fprintf(err, "morvel-settings: %.*s cannot be '%.*s'; it takes %s\n",
                   static_cast<int>(name.size()), name.data(), static_cast<int>(text.size()),
                   text.data(), values_of(*s).c_str());
      return 2;
    }
    // Changes memory only. When a name is given twice, the last value wins.
    file.words[static_cast<size_t>(s->word)] = *value;
  }
  return save(folder, file, err);
}

int run_reset(const std::string& folder, std::FILE* err) {
  SettingsFile file;
  if (!load(folder, file, err)) return 1;
  // Starts from the loaded words and replaces just those that belong to a setting, so the others
  // are saved as they were read.
  SettingsFile reset = file;
  const SettingsFile defaults = built_in_file();
  for (const Setting& s : all_settings()) {
    const size_t w = static_cast<size_t>(s.word);
    reset.words[w] = defaults.words[w];
  }
  return save(folder, reset, err);
}

}  // namespace mv::settings
