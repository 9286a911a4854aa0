#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/shell.h"

extern char** environ;

namespace mv::platform {

namespace {

// Starts `program` (searched on PATH when it has no '/'); the child's pid, or -1 with `error`.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            posix_spawn_file_actions_t* actions, std::string& error) {
  std::vector<std::string> owned{program};
  owned.insert(owned.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : owned) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, program.c_str(), actions, nullptr, argv.data(), environ);
  if (rc != 0) {
    error = "cannot start " + program + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

bool wait_for(pid_t pid, std::string& error) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("cannot wait for the program: ") + std::strerror(errno);
      return false;
    }
  }
  return true;
}

// Runs a program and returns what it wrote on its standard output (at most 64 KiB).
std::string output_of(const std::string& program, const std::vector<std::string>& arguments) {
  int fds[2];
  if (pipe(fds) != 0) {
    return "";
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string error;
  pid_t pid = spawn(program, arguments, &actions, error);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n = 0;
  while (pid > 0 && out.size() < 65536 && (n = read(fds[0], buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (pid > 0) {
    wait_for(pid, error);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return out;
}

// The program a desktop entry starts: the first word of its Exec line.
std::string exec_of_desktop_entry(const std::string& id) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::vector<std::string> folders;
  if (data_home != nullptr && *data_home != '\0') {
    folders.push_back(data_home);
  } else if (home != nullptr) {
    folders.push_back(std::string(home) + "/.local/share");
  }
  folders.push_back("/usr/local/share");
  folders.push_back("/usr/share");
  for (const std::string& folder : folders) {
    std::ifstream in(folder + "/applications/" + id);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("Exec=", 0) == 0) {
        std::string exec = line.substr(5);
        return exec.substr(0, exec.find(' '));
      }
    }
  }
  return "";
}

}  // namespace

bool DesktopShell::open(const std::string& target, std::string& error) {
  pid_t pid = spawn("xdg-open", {target}, nullptr, error);
  return pid > 0 && wait_for(pid, error);  // xdg-open hands over and ends at once
}

bool DesktopShell::run(const std::string& program, const std::vector<std::string>& arguments,
                       bool wait, std::string& error) {
  pid_t pid = spawn(program, arguments, nullptr, error);
  if (pid < 0) {
    return false;
  }
  if (wait) {
    return wait_for(pid, error);
  }
  // Reaped in the background, so that no zombie stays behind while the game runs on.
  std::thread([pid] {
    std::string ignored;
    wait_for(pid, ignored);
  }).detach();
  return true;
}

std::string DesktopShell::program_for(const std::string& path) {
  const std::string type = output_of("xdg-mime", {"query", "filetype", path});
  if (type.empty()) {
    return "";
  }
  const std::string id = output_of("xdg-mime", {"query", "default", type});
  if (id.empty()) {
    return "";
  }
  std::string exec = exec_of_desktop_entry(id);
  return exec.empty() ? id : exec;
}

}  // namespace mv::platform
