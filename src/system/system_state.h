// What the system commands keep between calls: the background copy, the file list of the
// `comic` folder, and the engine flag that scripts set and clear.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace mv {

// Shared with the copy thread; the numbers are read and written under the engine lock.
struct BackgroundCopy {
  int32_t state = 0;  // 0 not started, 1 copying, 9 finished, -1 a file could not be opened
  int64_t total = 0;
  int64_t copied = 0;
  uint32_t crc = 0;
  std::atomic<bool> cancel = false;
  std::thread thread;
};

struct SystemState {
  SystemState() = default;
  SystemState(const SystemState&) = delete;
  SystemState& operator=(const SystemState&) = delete;
  // The copy thread stops at its next chunk and is waited for.
  ~SystemState();

  BackgroundCopy copy;
  std::vector<std::string> file_list;  // Shift-JIS names, for system variables 14 and 15
  int64_t file_list_count = 0;
  bool engine_flag = false;
};

}  // namespace mv
