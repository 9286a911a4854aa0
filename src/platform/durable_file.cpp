#include "platform/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace mv::platform {

namespace {

std::string reason(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

void step(WriteStepHook hook, WriteStep s) {
  if (hook != nullptr) {
    hook(s);
  }
}

bool write_all(int fd, std::span<const uint8_t> bytes, WriteStepHook hook, int& err) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t n = bytes.size() - done < kWriteChunk ? bytes.size() - done : kWriteChunk;
    ssize_t w = write(fd, bytes.data() + done, n);
    if (w < 0) {
      if (errno == EINTR) {
        continue;
      }
      err = errno;
      return false;
    }
    done += static_cast<size_t>(w);
    step(hook, WriteStep::Wrote);
  }
  return true;
}

std::string folder_of(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string temporary_name(const std::string& path) {
  std::filesystem::path p(path);
  return (p.parent_path() / ("." + p.filename().string() + ".tmp")).string();
}

}  // namespace

bool replace_file(const std::string& path, std::span<const uint8_t> bytes, std::string& error,
                  WriteStepHook hook) {
  const std::string temporary = temporary_name(path);
  // A temporary file left by a crash is replaced here.
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = reason("cannot create", temporary, errno);
    return false;
  }
  step(hook, WriteStep::Opened);
  int err = 0;
  bool ok = write_all(fd, bytes, hook, err);
  if (!ok) {
    error = reason("cannot write", temporary, err);
  } else if (fsync(fd) != 0) {
    ok = false;
    error = reason("cannot flush", temporary, errno);
  } else {
    step(hook, WriteStep::Flushed);
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error = reason("cannot close", temporary, errno);
  }
  if (ok) {
    step(hook, WriteStep::Closed);
    if (rename(temporary.c_str(), path.c_str()) != 0) {
      ok = false;
      error = reason("cannot rename the new file over", path, errno);
    }
  }
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  step(hook, WriteStep::Renamed);
  // The rename is only durable once the folder is flushed. The new file is in place either way,
  // so a folder that cannot be flushed (some file systems refuse) does not fail the write.
  int folder = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  step(hook, WriteStep::FolderFlushed);
  return true;
}

bool folder_writable(const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "cannot create the folder " + folder + (ec ? ": " + ec.message() : "");
    return false;
  }
  const std::string probe = (std::filesystem::path(folder) / ".morvel-write-probe").string();
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = reason("cannot write in the folder", folder, errno);
    return false;
  }
  close(fd);
  unlink(probe.c_str());
  return true;
}

std::string user_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    return xdg;
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return std::string(home) + "/.local/share";
  }
  return {};
}

}  // namespace mv::platform
