#include "platform/registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/sjis.h"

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

// The file: one line per value, "KEY<TAB>NAME<TAB>VALUE", and "KEY" alone for a key without
// values.
Registry::Registry(std::string file) : file_(std::move(file)) {
  if (file_.empty()) {
    return;
  }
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

bool Registry::read(std::string_view key, std::string_view name, std::string& value) const {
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
  keys_[sjis_lowered(key)][sjis_lowered(name)] = std::string(value);
  return save();
}

bool Registry::create_key(std::string_view key) {
  keys_[sjis_lowered(key)];
  return save();
}

bool Registry::delete_value(std::string_view key, std::string_view name) {
  auto k = keys_.find(sjis_lowered(key));
  if (k == keys_.end() || k->second.erase(sjis_lowered(name)) == 0) {
    return false;
  }
  return save();
}

bool Registry::delete_key(std::string_view key) {
  if (keys_.erase(sjis_lowered(key)) == 0) {
    return false;
  }
  return save();
}

bool Registry::save() const {
  if (file_.empty()) {
    return true;
  }
  std::ostringstream out;
  for (const auto& [key, values] : keys_) {
    if (values.empty()) {
      out << escaped(key) << '\n';
    }
    for (const auto& [name, value] : values) {
      out << escaped(key) << '\t' << escaped(name) << '\t' << escaped(value) << '\n';
    }
  }
  // Written beside the file and renamed over it, so that a crash never leaves half a registry.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
  const std::string part = file_ + ".part";
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    f << out.str();
    f.flush();
    if (!f) {
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::filesystem::rename(part, file_, ec);
  return !ec;
}

}  // namespace mv::platform
