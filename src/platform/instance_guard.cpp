#include "platform/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/stop_signals.h"

namespace mv::platform {

namespace {

constexpr char kStartupGuardName[] = "morvel1";
constexpr char kRaiseMessage[] = "raise\n";
constexpr size_t kMaxPending = 8;  // half-sent requests kept between polls

std::string errno_text(int err) { return std::strerror(err); }

// Instance names are paths; the file names use a 64-bit FNV-1a of them instead.
std::string hashed_name(std::string_view instance_name) {
  uint64_t h = 1469598103934665603ull;
  for (char c : instance_name) {
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return std::string("morvel-") + text;
}

bool make_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    return false;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

void close_fd(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

// Sends the raise request to the running copy; a copy that does not answer is left alone.
void send_raise_request(const std::string& path) {
  sockaddr_un address;
  if (!make_address(path, address)) {
    return;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    send(fd, kRaiseMessage, sizeof kRaiseMessage - 1, MSG_NOSIGNAL);
  }
  close(fd);
}

}  // namespace

std::string default_runtime_folder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/') {
    return xdg;
  }
  return "/tmp/morvel-" + std::to_string(geteuid());
}

bool prepare_private_folder(const std::string& path, std::string& error) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create the folder " + path + ": " + errno_text(errno);
    return false;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    error = "cannot read the folder " + path + ": " + errno_text(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = path + " is not a folder (a link or a file stands there); remove it";
    return false;
  }
  if (st.st_uid != geteuid()) {
    error = path + " belongs to another user; remove it";
    return false;
  }
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
    error = "cannot make the folder " + path + " private: " + errno_text(errno);
    return false;
  }
  return true;
}

InstanceGuard::InstanceGuard(std::string runtime_folder)
    : requested_folder_(std::move(runtime_folder)) {}

InstanceGuard::~InstanceGuard() {
  release_instance();
  release_startup_guard();
}

bool InstanceGuard::prepare_folder() {
  if (!folder_.empty()) {
    return true;
  }
  std::string folder = requested_folder_;
  if (folder.empty()) {
    folder = default_runtime_folder();
    // $XDG_RUNTIME_DIR is private by definition; our own folder under /tmp has to be checked.
    if (folder.rfind("/tmp/", 0) == 0 && !prepare_private_folder(folder, error_)) {
      return false;
    }
  } else {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error_ = "the runtime folder " + folder + " does not exist";
    return false;
  }
  folder_ = folder;
  return true;
}

// True when `fd` is still the file at `path` (its holder did not remove it meanwhile).
static bool still_at_path(int fd, const std::string& path) {
  struct stat held;
  struct stat named;
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

LockResult InstanceGuard::lock_file(const std::string& path, int& fd, int wait_ms) {
  if (fd >= 0) {
    return LockResult::Taken;
  }
  constexpr int kPollMs = 5;
  for (int waited = 0;; ) {
    // Close-on-exec: a relaunched or spawned program must not inherit the lock.
    int f = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f < 0) {
      error_ = "cannot open the lock file " + path + ": " + errno_text(errno);
      return LockResult::Unavailable;
    }
    int r;
    do {
      r = flock(f, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0 && still_at_path(f, path)) {
      fd = f;
      register_abrupt_end_file(path);
      return LockResult::Taken;
    }
    int err = errno;
    close(f);
    if (r == 0) {
      continue;  // locked a file its holder had just removed: lock the new one
    }
    if (err != EWOULDBLOCK) {
      error_ = "cannot lock " + path + ": " + errno_text(err);
      return LockResult::Unavailable;
    }
    if (waited >= wait_ms) {
      return LockResult::HeldElsewhere;
    }
    usleep(kPollMs * 1000);
    waited += kPollMs;
  }
}

// Removed while still locked, so no other start can be holding this very file.
void InstanceGuard::unlock_file(const std::string& path, int& fd) {
  if (fd >= 0) {
    unregister_abrupt_end_file(path);
    unlink(path.c_str());
    close_fd(fd);
  }
}

LockResult InstanceGuard::take_startup_guard(int wait_ms) {
  if (!prepare_folder()) {
    return LockResult::Unavailable;
  }
  startup_path_ = folder_ + "/" + kStartupGuardName + ".lock";
  return lock_file(startup_path_, startup_fd_, wait_ms);
}

void InstanceGuard::release_startup_guard() { unlock_file(startup_path_, startup_fd_); }

LockResult InstanceGuard::claim_instance(std::string_view instance_name) {
  if (!prepare_folder()) {
    return LockResult::Unavailable;
  }
  std::string base = folder_ + "/" + hashed_name(instance_name);
  instance_path_ = base + ".lock";
  LockResult result = lock_file(instance_path_, instance_fd_, 0);
  if (result == LockResult::HeldElsewhere) {
    send_raise_request(base + ".sock");
  } else if (result == LockResult::Taken && listen_fd_ < 0) {
    listen_for_raise(base + ".sock");
  }
  return result;
}

// Bound while the game's lock is held, so a socket file found here is a dead copy's and can go.
// Binding happens before the start-up guard is released: a second start that gets past the guard
// always finds the socket listening.
void InstanceGuard::listen_for_raise(const std::string& path) {
  sockaddr_un address;
  if (!make_address(path, address)) {
    error_ = "the socket path " + path + " is too long; a second start cannot raise this window";
    return;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error_ = "cannot create the raise socket: " + errno_text(errno);
    return;
  }
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 8) != 0) {
    error_ = "cannot listen on " + path + ": " + errno_text(errno);
    close(fd);
    return;
  }
  listen_fd_ = fd;
  socket_path_ = path;
  register_abrupt_end_file(path);
}

void InstanceGuard::release_instance() {
  for (Pending& p : pending_) {
    close_fd(p.fd);
  }
  pending_.clear();
  if (listen_fd_ >= 0) {
    close_fd(listen_fd_);
    unregister_abrupt_end_file(socket_path_);
    unlink(socket_path_.c_str());  // before the lock goes, while the file is still ours
    socket_path_.clear();
  }
  unlock_file(instance_path_, instance_fd_);
}

// Reads what the peer has sent so far; true once the connection is finished with (request seen,
// closed or garbage).
bool InstanceGuard::read_pending(Pending& p) {
  char buffer[sizeof kRaiseMessage];
  ssize_t n = recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0) {
    return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
  }
  if (n == 0) {
    return true;
  }
  p.received.append(buffer, static_cast<size_t>(n));
  return p.received.size() >= sizeof kRaiseMessage - 1;
}

bool InstanceGuard::take_raise_request() {
  if (listen_fd_ < 0) {
    return false;
  }
  while (true) {
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      break;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
      close(fd);
      continue;
    }
    if (pending_.size() >= kMaxPending) {
      close_fd(pending_.front().fd);
      pending_.erase(pending_.begin());
    }
    pending_.push_back({fd, {}});
  }
  bool raise = false;
  for (size_t i = 0; i < pending_.size();) {
    Pending& p = pending_[i];
    if (!read_pending(p)) {
      i++;
      continue;
    }
    if (p.received.rfind(kRaiseMessage, 0) == 0) {
      raise = true;
    }
    close_fd(p.fd);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return raise;
}

}  // namespace mv::platform
