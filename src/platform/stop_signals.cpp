/*
 * Counts stop signals in a handler and lets ordinary code poll the count. The two sides share only
 * atomics and a fixed table of paths, so the handler never has to allocate or lock.
 */
#include "platform/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace mv::platform {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kAbruptEndFiles = 4;
constexpr size_t kAbruptEndPathBytes = 1024;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

struct AbruptEndFile {
  std::atomic<bool> used{false};
  char path[kAbruptEndPathBytes] = {};
};

std::atomic<int> g_count{0};
std::atomic<int> g_last{0};
std::array<AbruptEndFile, kAbruptEndFiles> g_files;

// Async-signal-safe only: atomics, unlink, sigaction, raise.
void on_stop_signal(int signal_number) {
  // The handler may interrupt code between a failed call and its look at errno.
  const int saved_errno = errno;
  // Stored before the count goes up, so a loop that sees the new count finds a name for it.
  g_last.store(signal_number);
  // fetch_add gives the count before this signal: 0 for the first, which is only counted, 1 for
  // the second.
  if (g_count.fetch_add(1) >= 1) {
    for (AbruptEndFile& f : g_files) {
      if (f.used.load()) {
        unlink(f.path);
      }
    }
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    // Must come before raise, or the raised signal would enter this handler again.
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);  // delivered as the handler returns: the program ends by the signal
  }
  errno = saved_errno;
}

}  // namespace

bool install_stop_signals(std::string& error) {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  for (int s : kStopSignals) {
    sigaddset(&action.sa_mask, s);  // one handler at a time
  }
  action.sa_flags = SA_RESTART;
  for (int s : kStopSignals) {
    struct sigaction before {};
    if (sigaction(s, nullptr, &before) != 0) {
      error = std::string("cannot read the handling of signal ") + std::to_string(s) + ": " +
              std::strerror(errno);
      return false;
    }
    if (before.sa_handler == SIG_IGN) {
      continue;  // whoever started us asked for it to be ignored
    }
    if (sigaction(s, &action, nullptr) != 0) {
      error = std::string("cannot handle signal ") + std::to_string(s) + ": " +
              std::strerror(errno);
      return false;
    }
  }
  return true;
}

int stop_signal_count() { return g_count.load(); }

const char* last_stop_signal_name() {
  switch (g_last.load()) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "";
  }
}

// Several signals between two polls give one request: with seen at 0 and a count of 2, the first
// call sets seen to 2 and returns true, the next returns false.
bool take_stop_request(int& seen) {
  const int now = g_count.load();
  if (now == seen) {
    return false;
  }
  seen = now;
  return true;
}

void register_abrupt_end_file(const std::string& path) {
  // The terminating zero takes a byte, so 1023 bytes is the longest path kept.
  if (path.empty() || path.size() >= kAbruptEndPathBytes) {
    return;
  }
  for (AbruptEndFile& f : g_files) {
    if (!f.used.load()) {
      std::memcpy(f.path, path.c_str(), path.size() + 1);
      // Set last, so a signal during the copy finds the slot unused instead of a half-written
      // path.
      f.used.store(true);
      return;
    }
  }
}

void unregister_abrupt_end_file(const std::string& path) {
  for (AbruptEndFile& f : g_files) {
    if (f.used.load() && path == f.path) {
      f.used.store(false);
    }
  }
}

}  // namespace mv::platform
