#include "platform/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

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

// A link is replaced by its target's new contents, never by a file of its own: the file a player
// linked elsewhere stays there, and the link stays a link.
bool final_target(const std::string& path, std::string& target, std::string& error) {
  std::filesystem::path p(path);
  for (int links = 0;; links++) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(p, ec)) {
      target = p.string();
      return true;
    }
    if (links == 40) {
      error = "cannot write " + path + ": its symbolic links loop";
      return false;
    }
    std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) {
      error = "cannot read the link " + p.string() + ": " + ec.message();
      return false;
    }
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
}

// Each writer has a temporary file of its own, so two writers of one name never share an inode;
// O_EXCL follows no link that stands in its place.
int create_temporary(const std::string& target, std::string& temporary, int& err) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  const std::filesystem::path p(target);
  for (int attempt = 0; attempt < 100; attempt++) {
    std::string tag;
    for (int i = 0; i < 8; i++) {
      tag.push_back(kDigits[random() % 36]);
    }
    temporary = (p.parent_path() / ("." + p.filename().string() + "." + tag + ".tmp")).string();
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      err = errno;
      return fd;
    }
  }
  err = EEXIST;
  return -1;
}

// A new file for `path` written by `fill` into a temporary file of its own, flushed and renamed
// over the old one (see replace_file).
using Fill = std::function<bool(int fd, const std::string& temporary, std::string& error)>;
bool replace_with(const std::string& path, const Fill& fill, std::string& error,
                  WriteStepHook hook) {
  std::string target;
  if (!final_target(path, target, error)) {
    return false;
  }
  std::string temporary;
  int err = 0;
  int fd = create_temporary(target, temporary, err);
  if (fd < 0) {
    error = reason("cannot create", temporary, err);
    return false;
  }
  // The new file keeps the old one's permissions (and owner and group, where that is allowed).
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) {
    if (fchmod(fd, old.st_mode & 07777) != 0 || fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Only root may give a file away; the new file is the writer's then, with the umask's mode.
    }
  }
  step(hook, WriteStep::Opened);
  bool ok = fill(fd, temporary, error);
  if (ok && fsync(fd) != 0) {
    ok = false;
    error = reason("cannot flush", temporary, errno);
  } else if (ok) {
    step(hook, WriteStep::Flushed);
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error = reason("cannot close", temporary, errno);
  }
  if (ok) {
    step(hook, WriteStep::Closed);
    if (rename(temporary.c_str(), target.c_str()) != 0) {
      ok = false;
      error = reason("cannot rename the new file over", target, errno);
    }
  }
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  step(hook, WriteStep::Renamed);
  // The rename is only durable once the folder is flushed. The new file is in place either way,
  // so a folder that cannot be flushed (some file systems refuse) does not fail the write.
  int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  step(hook, WriteStep::FolderFlushed);
  return true;
}

}  // namespace

bool replace_file(const std::string& path, std::span<const uint8_t> bytes, std::string& error,
                  WriteStepHook hook) {
  return replace_with(
      path,
      [&](int fd, const std::string& temporary, std::string& why) {
        int err = 0;
        if (!write_all(fd, bytes, hook, err)) {
          why = reason("cannot write", temporary, err);
          return false;
        }
        return true;
      },
      error, hook);
}

bool make_temporary_file(const std::string& target, std::string& temporary, std::string& error) {
  int err = 0;
  int fd = create_temporary(target, temporary, err);
  if (fd < 0) {
    error = reason("cannot create", temporary, err);
    return false;
  }
  close(fd);
  return true;
}

bool copy_file_durably(const std::string& from, const std::string& to, std::string& error) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = reason("cannot open", from, errno);
    return false;
  }
  std::vector<uint8_t> buffer(kWriteChunk);
  auto copy = [&](int out, const std::string& temporary, std::string& why) {
    for (;;) {
      ssize_t n = read(in, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0) {
        why = reason("cannot read", from, errno);
        return false;
      }
      int err = 0;
      if (n == 0) {
        return true;
      }
      if (!write_all(out, {buffer.data(), static_cast<size_t>(n)}, nullptr, err)) {
        why = reason("cannot write", temporary, err);
        return false;
      }
    }
  };
  const bool ok = replace_with(to, copy, error, nullptr);
  close(in);
  return ok;
}

void remove_stale_temporaries(const std::string& path) {
  std::string target;
  std::string error;
  if (!final_target(path, target, error)) {
    return;
  }
  const std::filesystem::path p(target);
  const std::string prefix = "." + p.filename().string() + ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_of(target), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The prefix, eight characters of the tag, ".tmp".
    if (name.size() == prefix.size() + 12 && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

std::FILE* open_log_file(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    return nullptr;
  }
  std::FILE* f = fdopen(fd, "ab");
  if (f == nullptr) {
    close(fd);
  }
  return f;
}

bool folder_writable(const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "cannot create the folder " + folder + (ec ? ": " + ec.message() : "");
    return false;
  }
  // A probe of its own: a fixed name opened with O_TRUNC would truncate whatever a link in its
  // place points to.
  std::string probe;
  int err = 0;
  int fd = create_temporary((std::filesystem::path(folder) / "morvel-write-probe").string(), probe, err);
  if (fd < 0) {
    error = reason("cannot write in the folder", folder, err);
    return false;
  }
  close(fd);
  unlink(probe.c_str());
  return true;
}

bool folder_accepts_files(const std::string& folder) {
  return access(folder.c_str(), W_OK | X_OK) == 0;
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
