#include "system/shortcuts.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/durable_file.h"
#include "platform/process.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

fs::path home() {
  const char* h = std::getenv("HOME");
  return h != nullptr ? fs::path(h) : fs::path();
}

// A desktop entry's Exec value naming one program: quoted, with the characters the format
// reserves inside quotes escaped, and the backslashes of that escaped once more as the value's
// own escape; '%' would start a field code.
std::string exec_value(const std::string& program) {
  std::string out = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$') {
      out += "\\\\";
      out.push_back(c);
    } else if (c == '\\') {
      out += "\\\\\\\\";
    } else if (c == '%') {
      out += "%%";
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

// Line ends would start a new key.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  return text;
}

}  // namespace

fs::path applications_folder() { return fs::path(platform::user_data_folder()) / "applications"; }

fs::path desktop_folder() {
  const std::string dir = platform::run_for_output("xdg-user-dir", {"DESKTOP"});
  return !dir.empty() && dir[0] == '/' ? fs::path(dir) : home() / "Desktop";
}

bool write_shortcut(const fs::path& folder, const std::string& name, const fs::path& target,
                    bool no_working_folder) {
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + one_line(name) +
                      "\nExec=" + exec_value(one_line(target.string())) + "\n";
  if (!no_working_folder) {
    entry += "Path=" + one_line(target.parent_path().string()) + "\n";
  }
  entry += "Terminal=false\n";
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path file = folder / (name + ".desktop");
  std::string error;
  if (!platform::replace_file(file.string(),
                              {reinterpret_cast<const uint8_t*>(entry.data()), entry.size()},
                              error)) {
    return false;
  }
  // Desktops start only entries their owner may execute.
  fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add, ec);
  return true;
}

}  // namespace mv
