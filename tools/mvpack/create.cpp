// mvpack create: walks the tree and streams it into the pack.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>

#include "commands.h"
#include "files/pack_format.h"
#include "files/pack_writer.h"
#include "output_file.h"
#include "platform/processors.h"
#include "platform/text_encoding.h"
#include "tree_walk.h"

namespace fs = std::filesystem;

namespace mvpack {

namespace {

// Turns a folder into one or more packs without holding the files' contents itself. create reads
// the options, lists the tree, and makes of each file an input with a name, a size and a callback
// that reads parts of it through read_part. The inputs are then divided into packs, each pack is
// streamed into its own OutputFile, and only when all are written are they committed in order.
// Leftover packs of an earlier split are removed last, so a failure before that point leaves them
// alone.
bool parse_number(std::string_view text, long lo, long hi, int& out) {
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so the test of `*end` refuses "9x"; errno
  // catches a number too large for long. An empty text would pass the `*end` test and needs its
  // own.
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
  // Opened anew for every part, so no descriptor stays open between calls and the calls share no
  // file position.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open for reading (") + std::strerror(errno) + ")";
    return false;
  }
  size_t got = 0;
  while (got < out.size()) {
    // pread may return less than was asked for, so the loop goes on from `got` until the span is
    // full.
    ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // Zero means the file ended before the bytes that its listed size promised.
    if (n <= 0) {
      error = n == 0 ? "changed while it was packed (shorter now)"
                     : std::string("read error (") + std::strerror(errno) + ")";
      ::close(fd);
      return false;
    }
    got += static_cast<size_t>(n);
  }
  struct stat st {};
  // Only the part that reaches the listed end checks the size: for a file listed with 100 bytes, a
  // read of 36 at offset 64 does, an earlier one does not.
  const bool grown =
      offset + got == size && ::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) != size;
  ::close(fd);
  if (grown) {
    error = "changed while it was packed (its size)";
    return false;
  }
  return true;
}

// A size in bytes, with K, M or G for KiB, MiB or GiB; at least 64 bytes and at most what the
// format allows.
bool parse_size(std::string_view text, uint64_t& out) {
  std::string s(text);
  uint64_t unit = 1;
  if (!s.empty() && (s.back() == 'K' || s.back() == 'M' || s.back() == 'G')) {
    // 64K becomes 64 * 1024 = 65536. Only capitals count as units; a small k stays in the text and
    // fails the digit test below.
    unit = s.back() == 'K' ? uint64_t{1} << 10 : s.back() == 'M' ? uint64_t{1} << 20 : uint64_t{1} << 30;
    s.pop_back();
  }
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 12) {
    return false;
  }
  const uint64_t v = std::stoull(s) * unit;
  if (v < 64 || v > mv::kMaxPackBytes) {
    return false;
  }
  out = v;
  return true;
}

// The n-th pack of a split (from 1): data.mpf, data2.mpf, data3.mpf, ...
fs::path split_name(const fs::path& first, size_t n) {
  if (n == 1) {
    return first;
  }
  fs::path name = first;
  name.replace_filename(first.stem().string() + std::to_string(n) + first.extension().string());
  return name;
}

bool is_update_name(const fs::path& path) {
  const std::string name = path.filename().string();
  // Matches update1.mpf to update9.mpf exactly. The length is tested first, which makes name[6]
  // valid and rules out update10.mpf with its 12 characters.
  return name.size() == 11 && name.starts_with("update") && name[6] >= '1' && name[6] <= '9' &&
         name.ends_with(".mpf");
}

// The exact count is always given, and from 1 MiB up a rounded one as well: 1572864 becomes
// "1572864 bytes (1.5 MiB)".
std::string byte_count(uint64_t bytes) {
  char text[64];
  if (bytes < (uint64_t{1} << 20)) {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  } else {
    std::snprintf(text, sizeof text, "%llu bytes (%.1f MiB)",
                  static_cast<unsigned long long>(bytes), static_cast<double>(bytes) / (1 << 20));
  }
  return text;
}

}  // namespace

int create(const Args& args) {
  Args positional;
  mv::PackWriteOptions options;
  options.threads = mv::platform::available_processors();
  bool split = false;
  // Also the limit when --split is absent, so the splitting below shows whether one pack is
  // enough.
  uint64_t split_size = mv::kMaxPackBytes;
  for (size_t i = 0; i < args.size(); i++) {
    std::string_view a = args[i];
    if (a == "--store") {
      options.store = true;
    } else if (a == "--recovery") {
      options.recovery = true;
    } else if (a == "--split") {
      split = true;
      // The size may be left out: what follows is taken as the size when it looks like one.
      const std::string_view next = i + 1 < args.size() ? args[i + 1] : std::string_view();
      // Only digits and unit letters make it a size, so data.mpf stays a positional argument.
      // Something like 5 is then reported as a bad size, and an output named just 2024 would be
      // read as a size when it directly follows --split.
      if (!next.empty() && next.find_first_not_of("0123456789KMG") == std::string_view::npos) {
        if (!parse_size(next, split_size)) {
          return usage_error("--split: " + std::string(next) +
                             " is not a size from 64 bytes to 4294967295 (4 GiB less one byte)");
        }
        i++;
      }
    } else if (a == "--level" || a == "--version" || a == "--threads") {
      if (i + 1 >= args.size()) {
        return usage_error(std::string(a) + " needs a number");
      }
      int value = 0;
      const bool level = a == "--level";
      const bool threads = a == "--threads";
      const long lo = level ? 0 : threads ? 1 : INT32_MIN;
      const long hi = level ? 9 : threads ? 256 : INT32_MAX;
      // The increment steps onto the value, so args[i] in the message below is the value while `a`
      // is still the option.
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

  // Every pack a split may write, or wrote before, is left out of the tree.
  std::vector<fs::path> outputs = {out_path};
  // Without --split the loop does not run, and only the output itself is left out.
  for (size_t n = 2; split && n <= mv::kMaxPacks; n++) {
    outputs.push_back(split_name(out_path, n));
  }
  std::vector<TreeFile> files;
  std::string error;
  if (!walk_tree(dir, outputs, files, warn, error)) {
    return fail(error);
  }
  std::vector<mv::PackInput> inputs;
  inputs.reserve(files.size());
  for (TreeFile& file : files) {
    std::string sjis;
    // One name that cannot be converted stops the whole run; no file is left out silently.
    if (!mv::platform::utf8_to_sjis(file.relative, sjis)) {
      return fail(file.path.string() + ": the name cannot be written in Shift-JIS");
    }
    // The callback owns the path and keeps the listed size, so it stays valid after `files` is
    // cleared below. The contents are read only when it is called.
    inputs.push_back({mv::canonical_pack_name(sjis), file.size,
                      [path = std::move(file.path), size = file.size](
                          uint64_t offset, std::span<uint8_t> out, std::string& why) {
                        return read_part(path, size, offset, out, why);
                      }});
  }
  files.clear();

  // Decided before a byte is written: whether the files fit, and in how many packs.
  const uint64_t bound = mv::pack_size_bound(inputs, options);
  std::vector<std::vector<mv::PackInput>> packs;
  if (!mv::split_pack_inputs(std::move(inputs), split_size, options, packs, error)) {
    return fail(dir.string() + ": " + error + (split ? "" : "; nothing was written"));
  }
  if (!split && packs.size() > 1) {
    return fail(dir.string() + ": the files may take up to " + byte_count(bound) +
                ", more than one pack holds (4 GiB); nothing was written. Use --split to write " +
                out_path.filename().string() + ", " + split_name(out_path, 2).filename().string() +
                ", ... which the engine reads together");
  }
  if (packs.size() > 1 && is_update_name(out_path)) {
    return fail(out_path.string() + ": an update pack is one file, and these files need " +
                std::to_string(packs.size()) + " packs of " + byte_count(split_size) +
                "; nothing was written");
  }

  // Every pack is written whole before any of them replaces what was there.
  std::vector<std::unique_ptr<OutputFile>> outs;
  for (size_t n = 0; n < packs.size(); n++) {
    const fs::path path = split_name(out_path, n + 1);
    // Held by pointer, so a growing `outs` does not move an OutputFile that already exists.
    outs.push_back(std::make_unique<OutputFile>());
    OutputFile& out = *outs.back();
    if (!out.open(path, error)) {
      return fail(error);
    }
    mv::PackOutput output;
    // The three callbacks borrow `out` and are used only within this round of the loop.
    output.append = [&out](std::span<const uint8_t> bytes, std::string& why) {
      return out.append(bytes, why);
    };
    output.write_at = [&out](uint64_t position, std::span<const uint8_t> bytes,
                             std::string& why) { return out.write_at(position, bytes, why); };
    output.cut = [&out](uint64_t size, std::string& why) { return out.cut(size, why); };
    if (!mv::write_pack_stream(std::move(packs[n]), options, output, error)) {
      out.abandon();
      // The folder is put in front unless the message already begins with the pack's path.
      return fail(error.starts_with(path.string()) ? error : dir.string() + ": " + error);
    }
  }
  // A failed commit returns at once, before any leftover pack is removed.
  for (std::unique_ptr<OutputFile>& out : outs) {
    if (!out->commit(new_file_mode(), error)) {
      return fail(error);
    }
  }
  // Packs left by an earlier split into more packs would offer their names a second time, which
  // stops the game's start.
  for (size_t n = packs.size() + 1; split && n <= mv::kMaxPacks; n++) {
    const fs::path old = split_name(out_path, n);
    if (fs::is_regular_file(old, ec) && fs::remove(old, ec)) {
      warn("removed " + old.string() + ", left by an earlier split");
    }
  }
  if (split) {
    std::printf("mvpack: wrote %zu %s of at most %s\n", packs.size(),
                packs.size() == 1 ? "pack" : "packs", byte_count(split_size).c_str());
  }
  return 0;
}

}  // namespace mvpack
