// The developer watch list that WATCH_ADD fills: variable elements with labels. It only grows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

inline constexpr size_t kWatchLimit = 128;

struct WatchEntry {
  int32_t variable = 0;
  int64_t element = 0;
  std::string label;  // Shift-JIS
};

struct WatchList {
  std::vector<WatchEntry> entries;
};

}  // namespace mv
