#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace mv::platform {

FolderLock::~FolderLock() {
  if (fd_ >= 0) {
    close(fd_);  // closing the last descriptor releases the lock
  }
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock lock_folder(const std::string& folder, bool exclusive, std::string& error) {
  FolderLock lock;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the folder " + folder + " to lock it: " + std::strerror(errno);
    return lock;
  }
  int r;
  do {
    r = flock(fd, exclusive ? LOCK_EX : LOCK_SH);
  } while (r != 0 && errno == EINTR);
  // A file system without locks (some network ones) still takes the write, as before locks.
  if (r != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS) {
    error = "cannot lock the folder " + folder + ": " + std::strerror(errno);
    close(fd);
    return lock;
  }
  lock.fd_ = fd;
  return lock;
}

}  // namespace mv::platform
