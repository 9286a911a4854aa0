#include "core/logs.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/version.h"
#include "core/engine.h"
#include "platform/durable_file.h"

namespace mv {

namespace {

// log が 10MB を超えました。\n\nこのまま続けていくと動作が遅くなっていく可能性があります。\n\n
// _ROUTE.TXT を削除していただくか、\n別の場所に待避させてください。
const char kDebugLogTooBig[] =
    "log \x82\xAA 10MB \x82\xF0\x92\xB4\x82\xA6\x82\xDC\x82\xB5\x82\xBD\x81" "B\n\n\x82\xB1\x82"
    "\xCC\x82\xDC\x82\xDC\x91\xB1\x82\xAF\x82\xC4\x82\xA2\x82\xAD\x82\xC6\x93\xAE\x8D\xEC\x82"
    "\xAA\x92x\x82\xAD\x82\xC8\x82\xC1\x82\xC4\x82\xA2\x82\xAD\x89\xC2\x94\\\x90\xAB\x82\xAA\x82"
    "\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B\n\n_ROUTE.TXT \x82\xF0\x8D\xED\x8F\x9C\x82\xB5\x82\xC4"
    "\x82\xA2\x82\xBD\x82\xBE\x82\xAD\x82\xA9\x81" "A\n\x95\xCA\x82\xCC\x8F\xEA\x8F\x8A\x82\xC9"
    "\x91\xD2\x94\xF0\x82\xB3\x82\xB9\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";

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

void write_debug_line(Engine& engine, std::string_view text) {
  EngineLockGuard guard(engine.lock);
  std::FILE* f = platform::open_log_file(engine.logs.debug_path);
  if (f == nullptr) {
    return;
  }
  if (std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) > kDebugLogWarnSize) {
    std::fputs(kDebugLogTooBig, f);
    std::fputc('\n', f);
  }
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
