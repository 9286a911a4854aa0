#include "core/logs.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/version.h"
#include "core/engine.h"
#include "platform/durable_file.h"

namespace mv {

namespace {

// Heads a debug log cut back to its last part.
const char kDebugLogCut[] =
    "//(earlier lines were removed: the debug log keeps its last 2 MB once it passes 8 MB)\n";

const char kHyphenLine[] =
    "//----------------------------------------------------------------------------\n";

// The real time even on a virtual clock: a log says when it was written. The information log
// also names the engine's version after the time, so a player's log says which engine wrote it.
void write_header(std::FILE* f, bool with_version) {
  const platform::WallTime t = platform::local_time_now();
  std::fputs(kHyphenLine, f);
  // //■%02d/%02d/%02d time=%02d:%02d:%02d
  std::fprintf(f, "//\x81\xA1%02d/%02d/%02d time=%02d:%02d:%02d", t.year % 100, t.month, t.day,
               t.hour, t.minute, t.second);
  if (with_version) std::fprintf(f, " morvel %s", kVersion);
  std::fputc('\n', f);
  std::fputs(kHyphenLine, f);
}

}  // namespace

bool write_info_line(Engine& engine, std::string_view category, const char* format, ...) {
  if (!category.empty() && category != "ERR" && category != "ACT") {
    return false;
  }
  char line[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);

  EngineLockGuard guard(engine.lock);
  std::FILE* f = platform::open_log_file(engine.logs.info_path);
  if (f == nullptr) {
    return false;  // a log that cannot be written must not stop the game
  }
  if (!engine.logs.info_header_written) {
    engine.logs.info_header_written = true;
    write_header(f, true);
  }
  std::fputs(line, f);
  std::fputc('\n', f);
  return std::fclose(f) == 0;
}

namespace {

// Replaces the log by its last kDebugLogKept bytes from a line start, behind a line saying so;
// the new file is written beside it and renamed over it. False when that cannot be done.
bool cut_debug_log(const std::string& path, long size) {
  std::vector<char> tail(static_cast<size_t>(std::min(size, kDebugLogKept)));
  {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                        &std::fclose);
    if (!in || std::fseek(in.get(), size - static_cast<long>(tail.size()), SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), in.get()) != tail.size()) {
      return false;
    }
  }
  const auto break_at = std::find(tail.begin(), tail.end(), '\n');
  const size_t start = break_at == tail.end() ? tail.size()
                                              : static_cast<size_t>(break_at - tail.begin()) + 1;
  const std::string cut_path = path + ".cut";
  std::FILE* out = std::fopen(cut_path.c_str(), "wb");
  if (out == nullptr) {
    return false;
  }
  std::fputs(kDebugLogCut, out);
  std::fwrite(tail.data() + start, 1, tail.size() - start, out);
  std::error_code ec;
  if (std::fclose(out) != 0) {
    std::filesystem::remove(cut_path, ec);
    return false;
  }
  std::filesystem::rename(cut_path, path, ec);
  if (ec) {
    std::filesystem::remove(cut_path, ec);
    return false;
  }
  return true;
}

}  // namespace

void write_debug_line(Engine& engine, std::string_view text) {
  EngineLockGuard guard(engine.lock);
  std::FILE* f = platform::open_log_file(engine.logs.debug_path);
  if (f == nullptr) {
    return;
  }
  // A game writes as much as it likes; the disk keeps at most kDebugLogLimit of it.
  const long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  const long line = static_cast<long>(std::min<size_t>(text.size(), kDebugLogKept)) + 1;
  if (size < 0 || size + line > kDebugLogLimit) {
    std::fclose(f);
    f = nullptr;
    if (size >= 0 && cut_debug_log(engine.logs.debug_path, size)) {
      f = std::fopen(engine.logs.debug_path.c_str(), "ab");
    }
    if (f == nullptr) {
      return;  // the line is lost rather than the limit
    }
  }
  text = text.substr(0, static_cast<size_t>(line - 1));
  if (!engine.logs.debug_header_written) {
    engine.logs.debug_header_written = true;
    write_header(f, false);
  }
  std::fwrite(text.data(), 1, text.size(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

bool open_trace_log(Engine& engine, const std::string& path, std::string& error) {
  engine.logs.trace.reset(std::fopen(path.c_str(), "wb"));
  if (!engine.logs.trace) {
    error = "cannot write the trace " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void write_trace_line(Engine& engine, std::string_view task, std::string_view command) {
  std::FILE* f = engine.logs.trace.get();
  if (f == nullptr) {
    return;
  }
  std::string file;
  int32_t line = 0;
  const bool located =
      engine.errors.current_location != nullptr && engine.errors.current_location(engine, file, line);
  EngineLockGuard guard(engine.lock);
  std::fprintf(f, "%s:%d\t%.*s\t%.*s\n", located ? file.c_str() : "?", static_cast<int>(line),
               static_cast<int>(task.size()), task.data(), static_cast<int>(command.size()),
               command.data());
}

}  // namespace mv
