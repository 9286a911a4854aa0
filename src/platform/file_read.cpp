/*
 * Reads and measures an open file through its descriptor, leaving the stream's position alone.
 */
#include "platform/file_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace mv::platform {

int64_t read_file_at(std::FILE* f, uint64_t offset, void* out, size_t size) {
  // A larger offset would not fit the signed off_t that pread takes.
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
    return -1;
  }
  const int fd = fileno(f);
  auto* bytes = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < size) {
    // pread may return less than asked: 60 of 100 bytes leaves 40 to read at offset + 60.
    const ssize_t n = pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return -1;
    }
    if (n == 0) {
      break;  // the end of the file
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t open_file_size(std::FILE* f) {
  struct stat st {};
  if (fstat(fileno(f), &st) != 0) {
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

}  // namespace mv::platform
