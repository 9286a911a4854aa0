// mvpack create: walks the tree and streams it into the pack.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "commands.h"
#include "files/pack_writer.h"
#include "output_file.h"
#include "platform/processors.h"
#include "platform/text_encoding.h"
#include "tree_walk.h"

namespace fs = std::filesystem;

namespace mvpack {

namespace {

bool parse_number(std::string_view text, long lo, long hi, int& out) {
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) {
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

// Reads a part of a file at `offset`; at its end the file must still be the size it was listed
// with, or it changed while being packed.
bool read_part(const fs::path& path, uint64_t size, uint64_t offset, std::span<uint8_t> out,
               std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open for reading (") + std::strerror(errno) + ")";
    return false;
  }
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      error = n == 0 ? "changed while it was packed (shorter now)"
                     : std::string("read error (") + std::strerror(errno) + ")";
      ::close(fd);
      return false;
    }
    got += static_cast<size_t>(n);
  }
  struct stat st {};
  const bool grown =
      offset + got == size && ::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) != size;
  ::close(fd);
  if (grown) {
    error = "changed while it was packed (its size)";
    return false;
  }
  return true;
}

}  // namespace

int create(const Args& args) {
  Args positional;
  mv::PackWriteOptions options;
  options.threads = mv::platform::available_processors();
  for (size_t i = 0; i < args.size(); i++) {
    std::string_view a = args[i];
    if (a == "--store") {
      options.store = true;
    } else if (a == "--recovery") {
      options.recovery = true;
    } else if (a == "--level" || a == "--version" || a == "--threads") {
      if (i + 1 >= args.size()) {
        return usage_error(std::string(a) + " needs a number");
      }
      int value = 0;
      const bool level = a == "--level";
      const bool threads = a == "--threads";
      const long lo = level ? 0 : threads ? 1 : INT32_MIN;
      const long hi = level ? 9 : threads ? 256 : INT32_MAX;
      if (!parse_number(args[++i], lo, hi, value)) {
        return usage_error(std::string(a) + ": " + std::string(args[i]) +
                    (level     ? " is not a level from 0 to 9"
                     : threads ? " is not a thread count from 1 to 256"
                               : " is not a number"));
      }
      (level ? options.level : threads ? options.threads : options.version) = value;
    } else if (a.starts_with("--")) {
      return usage_error("create: unknown option " + std::string(a) + " (see mvpack --help)");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    return usage_error("create needs OUT.mpf and DIR (see mvpack --help)");
  }
  const fs::path out_path(positional[0]);
  const fs::path dir(positional[1]);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    return fail(dir.string() + ": not a folder");
  }

  std::vector<TreeFile> files;
  std::string error;
  if (!walk_tree(dir, out_path, files, warn, error)) {
    return fail(error);
  }
  std::vector<mv::PackInput> inputs;
  inputs.reserve(files.size());
  for (TreeFile& file : files) {
    std::string sjis;
    if (!mv::platform::utf8_to_sjis(file.relative, sjis)) {
      return fail(file.path.string() + ": the name cannot be written in Shift-JIS");
    }
    inputs.push_back({mv::canonical_pack_name(sjis), file.size,
                      [path = std::move(file.path), size = file.size](
                          uint64_t offset, std::span<uint8_t> out, std::string& why) {
                        return read_part(path, size, offset, out, why);
                      }});
  }
  files.clear();

  OutputFile out;
  if (!out.open(out_path, error)) {
    return fail(error);
  }
  mv::PackOutput output;
  output.append = [&out](std::span<const uint8_t> bytes, std::string& why) {
    return out.append(bytes, why);
  };
  output.write_at = [&out](uint64_t position, std::span<const uint8_t> bytes, std::string& why) {
    return out.write_at(position, bytes, why);
  };
  output.cut = [&out](uint64_t size, std::string& why) { return out.cut(size, why); };
  if (!mv::write_pack_stream(std::move(inputs), options, output, error)) {
    out.abandon();
    return fail(error.starts_with(out_path.string()) ? error : dir.string() + ": " + error);
  }
  if (!out.commit(new_file_mode(), error)) {
    return fail(error);
  }
  return 0;
}

}  // namespace mvpack
