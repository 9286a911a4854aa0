// One running copy per game. Two locks in the user's runtime folder stand where named mutexes
// would: "morvel1", held by every game on this engine only while it checks for a running copy,
// and one per game, named for its instance name and held until shutdown. A second start of the
// same game reaches the running copy through a socket beside the lock and asks it to come to
// the front.
//
// The start-up order:
//   take_startup_guard(wait)       -> waits while another start holds it
//   claim_instance(name) != Taken  -> release_startup_guard(), exit 0 (the raise request is sent)
//   release_startup_guard()
//   ... run; the event pump asks take_raise_request() every pass ...
//   release_instance() before a relaunch (the destructor releases everything too)
//
// Lock and socket files are removed when released. A start that was waiting on a file that its
// holder removed meanwhile opens the new one and locks again, so two starts never hold two
// different files of the same name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv::platform {

enum class LockResult {
  Taken,
  HeldElsewhere,  // another process holds it
  Unavailable,    // the lock file could not be made; error() says why
};

// Long enough for another start to finish its check on a slow machine.
inline constexpr int kStartupGuardWaitMs = 10000;

class InstanceGuard {
 public:
  // An empty folder means the user's runtime folder: $XDG_RUNTIME_DIR, else a private folder
  // under /tmp named for the user. Nothing is touched before the first call.
  explicit InstanceGuard(std::string runtime_folder = {});
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // Waits up to `wait_ms` while another start holds the guard (HeldElsewhere after that). Once
  // per run.
  LockResult take_startup_guard(int wait_ms = kStartupGuardWaitMs);
  void release_startup_guard();

  // Claims the game named by its instance name. HeldElsewhere: the game is already running and
  // has been asked to raise its window. Once per run.
  LockResult claim_instance(std::string_view instance_name);
  // Releases the game's lock and closes its socket, so a new start is not taken for a copy.
  void release_instance();

  // True when a second start has asked for the window since the last call. Never blocks; called
  // by the event pump every pass.
  bool take_raise_request();

  // What went wrong in the last failing step, with the path involved.
  const std::string& error() const { return error_; }
  // The folder the locks live in (empty until the first call has chosen it).
  const std::string& folder() const { return folder_; }

 private:
  struct Pending {
    int fd;
    std::string received;
  };

  bool prepare_folder();
  LockResult lock_file(const std::string& path, int& fd, int wait_ms);
  void unlock_file(const std::string& path, int& fd);
  void listen_for_raise(const std::string& path);
  bool read_pending(Pending& p);

  std::string requested_folder_;
  std::string folder_;
  std::string error_;
  int startup_fd_ = -1;
  int instance_fd_ = -1;
  std::string startup_path_;
  std::string instance_path_;
  int listen_fd_ = -1;
  std::string socket_path_;
  std::vector<Pending> pending_;
};

// Where the locks live by default (see the constructor). Exposed for the notes in logs.
std::string default_runtime_folder();

// Makes `path` if needed and checks that it is a real folder owned by this user that nobody else
// can enter (fixing the mode of one we own). False with the reason in `error`.
bool prepare_private_folder(const std::string& path, std::string& error);

}  // namespace mv::platform
