/*
 * Collects appended bytes in a buffer and hands them to a descriptor on a uniquely named temporary
 * file, which commit() then turns into the target. The calls go open(), any mix of append(),
 * write_at() and cut(), then commit(). The buffer always holds the newest bytes, so whatever
 * depends on file positions flushes it first. An I/O error after open() goes through fail(), which
 * builds the message and then drops the temporary file, so the object cannot be written to
 * further.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace mvpack {

namespace {

constexpr size_t kBufferSize = size_t{256} << 10;
constexpr char kTempMark[] = ".mvpack-";
constexpr char kTempEnd[] = ".part";

// Reads errno, so it has to run before any cleanup that could change it.
std::string system_error(const std::string& what) {
  return what + " (" + std::strerror(errno) + ")";
}

// A write may take fewer bytes than asked: if 60 of 100 are accepted, the loop goes round again
// for the other 40. An interrupted call is simply repeated. A result of 0 sets no errno, so EIO is
// put there to give the message a reason.
bool write_all(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n == 0) {
        errno = EIO;
      }
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Compares file names only, not folders. For "game.mpf" it matches
// "game.mpf.mvpack-0012abcd.part"; the tag in the middle may be any text.
bool is_temporary_for(const std::filesystem::path& path, const std::filesystem::path& target) {
  const std::string name = path.filename().string();
  const std::string prefix = target.filename().string() + kTempMark;
  return name.starts_with(prefix) && name.ends_with(kTempEnd);
}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::fail(const std::string& what, std::string& error) {
  error = system_error(target_.string() + ": " + what);
  abandon();
  return false;
}

bool OutputFile::open(const std::filesystem::path& target, std::string& error) {
  target_ = target;
  std::random_device random;
  // O_EXCL refuses a name that exists, so a file of another run is never opened; only that case is
  // worth a new tag. The file lies beside the target because a rename cannot cross file systems.
  for (int attempt = 0; attempt < 16; attempt++) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    temp_ = target;
    temp_ += std::string(kTempMark) + tag + kTempEnd;
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST) {
      break;
    }
  }
  if (fd_ < 0) {
    // Without this, abandon() would later unlink a name that this object did not create.
    temp_.clear();
    error = system_error(target.string() + ": cannot create a file beside it");
    return false;
  }
  buffer_.reserve(kBufferSize);
  written_ = 0;
  return true;
}

bool OutputFile::flush(std::string& error) {
  if (!buffer_.empty()) {
    if (!write_all(fd_, buffer_.data(), buffer_.size())) {
      return fail("cannot write", error);
    }
    written_ += buffer_.size();
    buffer_.clear();
  }
  return true;
}

bool OutputFile::append(std::span<const uint8_t> bytes, std::string& error) {
  if (fd_ < 0) {
    error = target_.string() + ": not open";
    return false;
  }
  // With 200 KiB waiting, another 100 KiB would pass the 256 KiB limit, so the 200 are written
  // first.
  if (buffer_.size() + bytes.size() > kBufferSize && !flush(error)) {
    return false;
  }
  // The buffer is empty here: had it held even one byte, the check above would have flushed it.
  // Writing directly therefore keeps the order.
  if (bytes.size() >= kBufferSize) {
    if (!write_all(fd_, bytes.data(), bytes.size())) {
      return fail("cannot write", error);
    }
    written_ += bytes.size();
    return true;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return true;
}

bool OutputFile::write_at(uint64_t position, std::span<const uint8_t> bytes, std::string& error) {
  // The position may lie in bytes still buffered, which would otherwise be written over the change
  // later. pwrite leaves the file offset alone, so the next append still goes to the end.
  if (!flush(error)) {
    return false;
  }
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(position));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return fail("cannot write", error);
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
    position += static_cast<uint64_t>(n);
  }
  return true;
}

bool OutputFile::cut(uint64_t size, std::string& error) {
  if (!flush(error)) {
    return false;
  }
  // ftruncate does not move the offset; without the seek the next append would leave a gap of
  // zeros.
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 ||
      ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) {
    return fail("cannot cut", error);
  }
  written_ = size;
  return true;
}

bool OutputFile::commit(unsigned mode, std::string& error) {
  if (fd_ < 0) {
    error = target_.string() + ": not open";
    return false;
  }
  if (!flush(error)) {
    return false;
  }
  if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
    return fail("cannot set the permissions", error);
  }
  // Has to precede the rename, or a crash could leave the target's name on incomplete data.
  if (::fsync(fd_) != 0) {
    return fail("cannot write to the disk", error);
  }
  const int fd = fd_;
  // Cleared before the close, so that a failed close does not make abandon() close the same number
  // twice.
  fd_ = -1;
  if (::close(fd) != 0) {
    return fail("cannot write (at close)", error);
  }
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    return fail("cannot replace", error);
  }
  // The temporary name is gone now; clearing it leaves the destructor nothing to remove.
  temp_.clear();
  // The rename itself reaches the disk with the folder.
  std::filesystem::path folder = target_.parent_path();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// Can be called repeatedly, and keeps errno for the caller.
void OutputFile::abandon() {
  const int saved = errno;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  buffer_.clear();
  errno = saved;
}

}  // namespace mvpack
