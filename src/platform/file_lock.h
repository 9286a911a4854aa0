// Advisory locks that keep two processes from rewriting one file at once: a save read, merged and
// written back by two runs of a game would otherwise lose one run's slots. The lock is taken on
// the folder, whose inode stays while files in it are replaced by rename.
#pragma once

#include <string>

namespace mv::platform {

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  friend FolderLock lock_folder(const std::string& folder, bool exclusive, std::string& error);
  int fd_ = -1;
};

// Waits for the lock on `folder` (UTF-8): exclusive for a writer, shared for a reader. Not held,
// with the reason in `error`, when the folder cannot be opened or locked; held without a lock
// where the file system has none.
FolderLock lock_folder(const std::string& folder, bool exclusive, std::string& error);

}  // namespace mv::platform
