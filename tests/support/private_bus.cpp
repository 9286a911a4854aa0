/*
 * Runs a dbus-daemon for one test and points DBUS_SESSION_BUS_ADDRESS at it while the object
 * lives; the destructor stops the daemon and puts the variable back.
 */
#include "support/private_bus.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>

namespace mv::test {

namespace {

std::string first_line(std::FILE* f) {
  char line[512];
  if (std::fgets(line, sizeof line, f) == nullptr) return "";
  std::string s = line;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

PrivateBus::PrivateBus() {
  const std::string command = "dbus-daemon --config-file='" MORVEL_PRIVATE_BUS_CONFIG
                              "' --fork --print-address=1 --print-pid=1 2>/dev/null";
  std::FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return;
  // The address has to be read before the process number, the order in which the daemon prints
  // them.
  address_ = first_line(out);
  pid_ = std::strtol(first_line(out).c_str(), nullptr, 10);
  pclose(out);
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  had_ = old != nullptr;
  if (had_) saved_ = old;
  if (up()) setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateBus::~PrivateBus() {
  // If no number was printed pid_ is 0, and kill would then signal the test's own process group.
  if (pid_ > 0) kill(static_cast<pid_t>(pid_), SIGTERM);
  if (had_) {
    setenv("DBUS_SESSION_BUS_ADDRESS", saved_.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

}  // namespace mv::test
