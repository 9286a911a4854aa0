/*
 * Starts other programs through posix_spawnp and collects them with waitpid, so that none is left
 * as a zombie. The launchers share one helper that builds the argument array; they differ in who
 * waits: a detached thread, the calling thread, or the caller later through a ChildProcess. In
 * that last case the pid is the whole state: above 0 means not yet reaped, and -1 means there is
 * nothing left to wait for or kill.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace mv::platform {

namespace {

// Starts `program` (searched on PATH when it has no '/'); the child's pid, or -1 with `error`.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            posix_spawn_file_actions_t* actions, std::string& error) {
  std::vector<std::string> owned{program};
  owned.insert(owned.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Pointers are taken only once `owned` is complete: growing it afterwards could move the strings
  // and leave argv dangling.
  for (std::string& a : owned) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, program.c_str(), actions, nullptr, argv.data(), environ);
  if (rc != 0) {
    // posix_spawnp returns the error number itself, so the text comes from rc and not from errno.
    error = "cannot start " + program + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

// Blocks until the child ends, retrying when a signal interrupts the wait. The exit status is
// dropped, so true means reaped, not succeeded.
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

}  // namespace

bool start_process(const std::string& program, const std::vector<std::string>& arguments,
                   std::string& error) {
  pid_t pid = spawn(program, arguments, nullptr, error);
  if (pid < 0) {
    return false;
  }
  // Reaped in the background, so that no zombie stays behind while the game runs on.
  std::thread([pid] {
    std::string ignored;
    wait_for(pid, ignored);
  }).detach();
  return true;
}

bool run_process(const std::string& program, const std::vector<std::string>& arguments,
                 std::string& error) {
  pid_t pid = spawn(program, arguments, nullptr, error);
  return pid > 0 && wait_for(pid, error);
}

std::string run_for_output(const std::string& program, const std::vector<std::string>& arguments) {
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
  // The parent must drop its own write end before reading; while it stays open, read would never
  // report the end of the output.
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
  // Closed before the wait: a child still writing after the size limit then gets a broken pipe
  // instead of blocking forever on a full one.
  close(fds[0]);
  if (pid > 0) {
    wait_for(pid, error);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return out;
}

bool start_child(const std::string& program, const std::vector<std::string>& arguments,
                 ChildProcess& child, std::string& error) {
  child.pid = spawn(program, arguments, nullptr, error);
  return child.pid > 0;
}

bool child_ended(ChildProcess& child) {
  if (child.pid <= 0) {
    return true;
  }
  int status = 0;
  pid_t done = waitpid(child.pid, &status, WNOHANG);
  // 0 means still running, and an interrupted call is simply asked again next time. Other errors
  // count as ended, since there is no child left to watch.
  if (done == 0 || (done < 0 && errno == EINTR)) {
    return false;
  }
  child.pid = -1;
  return true;
}

void stop_child(ChildProcess& child) {
  if (child.pid <= 0) {
    return;
  }
  // The pid cannot have passed to another process, because the child has not been reaped yet.
  // SIGKILL cannot be caught, so the blocking wait that follows is short.
  kill(child.pid, SIGKILL);
  std::string ignored;
  wait_for(child.pid, ignored);
  child.pid = -1;
}

int process_id() { return static_cast<int>(getpid()); }

int parent_process_id() { return static_cast<int>(getppid()); }

std::string executable_path() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

}  // namespace mv::platform
