// What the system commands keep between calls: the background copy, the file list of the
// `comic` folder, and the engine flag that scripts set and clear.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace mv {

struct CopyJob;

// Shared with the copy thread; the numbers are read and written under the engine lock.
struct BackgroundCopy {
  BackgroundCopy();
  BackgroundCopy(const BackgroundCopy&) = delete;
  BackgroundCopy& operator=(const BackgroundCopy&) = delete;
  // The copy thread stops at its next chunk and is waited for; a stepped copy is dropped.
  ~BackgroundCopy();

  int32_t state = 0;  // 0 not started, 1 copying, 9 finished, -1 a file could not be opened
  int64_t total = 0;
  int64_t copied = 0;
  uint32_t crc = 0;
  std::atomic<bool> cancel = false;
  std::thread thread;
  std::unique_ptr<CopyJob> stepped;  // headless: the copy the engine's clock moves
};

struct SystemState {
  SystemState();
  SystemState(const SystemState&) = delete;
  SystemState& operator=(const SystemState&) = delete;
  ~SystemState();

  BackgroundCopy copy;
  std::vector<std::string> file_list;  // Shift-JIS names, for system variables 14 and 15
  int64_t file_list_count = 0;
  bool engine_flag = false;
};

}  // namespace mv
