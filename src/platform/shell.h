// The desktop's shell: opening documents and web addresses with their default program, starting
// programs, and asking which program opens a file. Paths are native (UTF-8). Nothing here goes
// through a command interpreter: arguments are always passed as a list.
#pragma once

#include <string>
#include <vector>

namespace mv::platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a file, folder or web address with the desktop's default program.
  virtual bool open(const std::string& target, std::string& error) = 0;
  // Starts a program; with `wait`, returns once it has ended.
  virtual bool run(const std::string& program, const std::vector<std::string>& arguments,
                   bool wait, std::string& error) = 0;
  // The program the desktop opens the file with; empty when none is known.
  virtual std::string program_for(const std::string& path) = 0;
};

// The real desktop: xdg-open, xdg-mime and posix_spawn.
class DesktopShell final : public Shell {
 public:
  bool open(const std::string& target, std::string& error) override;
  bool run(const std::string& program, const std::vector<std::string>& arguments, bool wait,
           std::string& error) override;
  std::string program_for(const std::string& path) override;
};

// Records what would have been started, for headless runs: a test or server never opens
// programs on the machine it runs on.
class RecordingShell final : public Shell {
 public:
  struct Request {
    std::string program;  // "open" for open()
    std::vector<std::string> arguments;
    bool wait = false;
  };
  bool open(const std::string& target, std::string&) override {
    requests.push_back({"open", {target}, false});
    return true;
  }
  bool run(const std::string& program, const std::vector<std::string>& arguments, bool wait,
           std::string&) override {
    requests.push_back({program, arguments, wait});
    return true;
  }
  std::string program_for(const std::string&) override { return associated_program; }

  std::vector<Request> requests;
  std::string associated_program;  // what program_for answers
};

}  // namespace mv::platform
