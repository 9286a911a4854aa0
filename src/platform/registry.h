// The registry that games read and write through SYSTEM and REG_READ: keys holding named text
// values, under the Windows root names. Here it is a text file in the user's configuration
// folder, shared by every game of the user and replaced durably on each change (or memory alone,
// for tests). Key paths and value names compare ignoring ASCII case; texts are the engine's
// Shift-JIS.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace mv::platform {

class Registry {
 public:
  // `file` empty: memory alone. The file is read again for every read and change; a missing
  // file is an empty registry, damaged lines are skipped.
  explicit Registry(std::string file = "");

  // `key` is the whole path, root first ("HKEY_CURRENT_USER\Software\Game"). An empty value
  // name is the key's default value.
  bool read(std::string_view key, std::string_view name, std::string& value);
  // Creates the key as needed; false when the file could not be written.
  bool write(std::string_view key, std::string_view name, std::string_view value);
  bool create_key(std::string_view key);
  // False when there was no such value or key (or the file could not be written).
  bool delete_value(std::string_view key, std::string_view name);
  bool delete_key(std::string_view key);

  const std::string& file() const { return file_; }

 private:
  void load();
  bool change(const std::function<bool()>& edit);
  bool save() const;

  std::string file_;
  // Lower-cased key path to its values by lower-cased name.
  std::map<std::string, std::map<std::string, std::string>> keys_;
};

// $XDG_CONFIG_HOME/morvel/registry.txt, or ~/.config/morvel/registry.txt; empty when neither
// can be named.
std::string user_registry_file();

}  // namespace mv::platform
