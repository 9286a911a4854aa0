// The information log (info.txt, start-up steps, devices, repairs) and the debug log
// (debuglog.txt, written by scripts). Both are Shift-JIS; each line opens, appends and closes the
// file under the engine lock, so the log stays complete if the engine stops abnormally.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace mv {

struct Engine;

struct Logs {
  std::string info_path = "info.txt";       // in the data folder
  std::string debug_path = "debuglog.txt";  // in the executable's folder
  bool info_header_written = false;
  bool debug_header_written = false;
  // The command trace (`morvel --trace FILE`): kept open, since it gets a line per command.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace{nullptr, &std::fclose};
};

// A game cannot fill the disk through the debug log: a line that would take it past
// kDebugLogLimit first cuts it back to its last kDebugLogKept bytes (from a line start), behind
// a line saying so. A longer line is cut to kDebugLogKept.
inline constexpr long kDebugLogLimit = 8 << 20;
inline constexpr long kDebugLogKept = 2 << 20;

// Lines whose category is neither empty nor "ERR" nor "ACT" are dropped. Lines longer than the
// line buffer (4096 bytes) are cut. False when the line could not be written.
bool write_info_line(Engine& engine, std::string_view category, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void write_debug_line(Engine& engine, std::string_view text);

// Starts the command trace in a new file; false with the reason in `error`.
bool open_trace_log(Engine& engine, const std::string& path, std::string& error);
// One line per command run: "FILE:LINE<TAB>TASK<TAB>COMMAND" (Shift-JIS). Nothing without a trace.
void write_trace_line(Engine& engine, std::string_view task, std::string_view command);

}  // namespace mv
