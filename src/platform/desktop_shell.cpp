/*
 * Opens files and starts programs through the desktop's own tools, and finds a file's default
 * program by going from its type to a desktop entry and from there to the command.
 */
#include <fstream>

#include "platform/durable_file.h"
#include "platform/process.h"
#include "platform/shell.h"

namespace mv::platform {

namespace {

// The program a desktop entry starts: the first word of its Exec line.
std::string exec_of_desktop_entry(const std::string& id) {
  // Searched in order, so an entry in the user's folder wins over a system one with the same id.
  std::vector<std::string> folders;
  if (std::string user = user_data_folder(); !user.empty()) {
    folders.push_back(user);
  }
  folders.push_back("/usr/local/share");
  folders.push_back("/usr/share");
  for (const std::string& folder : folders) {
    std::ifstream in(folder + "/applications/" + id);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("Exec=", 0) == 0) {
        std::string exec = line.substr(5);
        // "Exec=viewer %U" gives "viewer"; without a blank, find returns npos and the whole rest
        // is taken.
        return exec.substr(0, exec.find(' '));
      }
    }
  }
  return "";
}

}  // namespace

bool DesktopShell::open(const std::string& target, std::string& error) {
  return run_process("xdg-open", {target}, error);  // xdg-open hands over and ends at once
}

bool DesktopShell::run(const std::string& program, const std::vector<std::string>& arguments,
                       bool wait, std::string& error) {
  return wait ? run_process(program, arguments, error) : start_process(program, arguments, error);
}

std::string DesktopShell::program_for(const std::string& path) {
  const std::string type = run_for_output("xdg-mime", {"query", "filetype", path});
  if (type.empty()) {
    return "";
  }
  const std::string id = run_for_output("xdg-mime", {"query", "default", type});
  if (id.empty()) {
    return "";
  }
  std::string exec = exec_of_desktop_entry(id);
  // An id whose entry has no Exec line is still returned, so empty means that no default was
  // found.
  return exec.empty() ? id : exec;
}

}  // namespace mv::platform
