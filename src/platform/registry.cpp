#include "platform/registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/sjis.h"
#include "platform/durable_file.h"
#include "platform/file_lock.h"

namespace mv::platform {

namespace {

// One field of a line: tabs, line ends and backslashes escaped.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char n = text[++i];
      out.push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

std::string user_registry_file() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config != nullptr && *config == '/') {
    return std::string(config) + "/morvel/registry.txt";
  }
  if (home != nullptr && *home == '/') {
    return std::string(home) + "/.config/morvel/registry.txt";
  }
  return "";
}

// Read when a value is asked for or changed, never before: a run that uses no registry never
// opens the file.
Registry::Registry(std::string file) : file_(std::move(file)) {}

// The file: one line per value, "KEY<TAB>NAME<TAB>VALUE", and "KEY" alone for a key without
// values.
void Registry::load() {
  if (file_.empty()) {
    return;
  }
  keys_.clear();
  std::ifstream in(file_, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const size_t a = line.find('\t');
    const std::string key = unescaped(line.substr(0, a));
    if (key.empty()) {
      continue;
    }
    auto& values = keys_[sjis_lowered(key)];
    if (a == std::string::npos) {
      continue;
    }
    const size_t b = line.find('\t', a + 1);
    if (b == std::string::npos) {
      continue;  // a damaged line: the key stays, the value is lost
    }
    values[sjis_lowered(unescaped(line.substr(a + 1, b - a - 1)))] = unescaped(line.substr(b + 1));
  }
}

bool Registry::read(std::string_view key, std::string_view name, std::string& value) {
  load();  // another game, or another run, may have changed it
  auto k = keys_.find(sjis_lowered(key));
  if (k == keys_.end()) {
    return false;
  }
  auto v = k->second.find(sjis_lowered(name));
  if (v == k->second.end()) {
    return false;
  }
  value = v->second;
  return true;
}

bool Registry::write(std::string_view key, std::string_view name, std::string_view value) {
  return change([&] {
    keys_[sjis_lowered(key)][sjis_lowered(name)] = std::string(value);
    return true;
  });
}

bool Registry::create_key(std::string_view key) {
  return change([&] {
    keys_[sjis_lowered(key)];
    return true;
  });
}

bool Registry::delete_value(std::string_view key, std::string_view name) {
  return change([&] {
    auto k = keys_.find(sjis_lowered(key));
    return k != keys_.end() && k->second.erase(sjis_lowered(name)) != 0;
  });
}

bool Registry::delete_key(std::string_view key) {
  return change([&] { return keys_.erase(sjis_lowered(key)) != 0; });
}

// Every game of the user shares the file: the change is made to the file as it is now, under the
// lock of its folder, so that two games never undo each other's values.
bool Registry::change(const std::function<bool()>& edit) {
  if (file_.empty()) {
    return edit();
  }
  const std::string folder = std::filesystem::path(file_).parent_path().string();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string error;
  const FolderLock lock = lock_folder(folder, true, error);
  if (!lock.held()) {
    return false;
  }
  load();
  return edit() && save();
}

bool Registry::save() const {
  std::ostringstream out;
  for (const auto& [key, values] : keys_) {
    if (values.empty()) {
      out << escaped(key) << '\n';
    }
    for (const auto& [name, value] : values) {
      out << escaped(key) << '\t' << escaped(name) << '\t' << escaped(value) << '\n';
    }
  }
  const std::string text = out.str();
  std::string error;
  return replace_file(file_, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}

}  // namespace mv::platform
