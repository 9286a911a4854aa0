/*
 * Creates or opens a named POSIX shared memory object, maps it whole for reading and writing, and
 * undoes this on close. Both ways in first drop a block already held, and the size is stored only
 * once the mapping has succeeded. The creating side alone remembers the name, so it alone removes
 * it on close.
 */
#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mv::platform {

namespace {

// POSIX names start with one slash and hold no other.
std::string posix_name(const std::string& name) { return "/" + name; }

bool map_whole(int fd, size_t size, uint8_t*& data, std::string& error, const std::string& name) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    error = "cannot map the shared memory " + name + ": " + std::strerror(errno);
    return false;
  }
  data = static_cast<uint8_t*>(p);
  return true;
}

}  // namespace

bool SharedMemory::create(const std::string& name, size_t size, std::string& error) {
  close();
  if (size == 0) {
    error = "the shared memory " + name + " would be empty";
    return false;
  }
  const std::string posix = posix_name(name);
  shm_unlink(posix.c_str());  // left by a process of the same id that ended abnormally
  // O_EXCL makes this fail if another process took the name after the unlink.
  int fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    error = "cannot create the shared memory " + name + ": " + std::strerror(errno);
    return false;
  }
  bool ok = true;
  // A new object has length zero; growing it gives the zero-filled bytes to map.
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    error = "cannot size the shared memory " + name + ": " + std::strerror(errno);
    ok = false;
  }
  // The mapping stays valid without its descriptor, so fd is closed whether or not this succeeds.
  ok = ok && map_whole(fd, size, data_, error, name);
  ::close(fd);
  if (!ok) {
    // name_ is not set yet, so close() would not remove the new name.
    shm_unlink(posix.c_str());
    return false;
  }
  size_ = size;
  name_ = posix;
  return true;
}

bool SharedMemory::open(const std::string& name, std::string& error) {
  close();
  const std::string posix = posix_name(name);
  int fd = shm_open(posix.c_str(), O_RDWR, 0);
  if (fd < 0) {
    error = "cannot open the shared memory " + name + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && st.st_size > 0;
  if (!ok) {
    error = "the shared memory " + name + " is empty";
  }
  ok = ok && map_whole(fd, static_cast<size_t>(st.st_size), data_, error, name);
  ::close(fd);
  if (ok) {
    size_ = static_cast<size_t>(st.st_size);
  }
  return ok;
}

void SharedMemory::close() {
  if (data_ != nullptr) {
    munmap(data_, size_);
  }
  // Unlinking removes only the name: a process that has the block mapped keeps it until it unmaps.
  if (!name_.empty()) {
    shm_unlink(name_.c_str());
  }
  data_ = nullptr;
  size_ = 0;
  name_.clear();
}

}  // namespace mv::platform
