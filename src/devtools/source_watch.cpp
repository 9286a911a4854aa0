/*
 * Polls a folder's .mvs files by comparing their names and last write times with those stored when
 * the watch began.
 */
#include "devtools/source_watch.h"

namespace mv {

namespace {

namespace fs = std::filesystem;

constexpr auto kLookEvery = std::chrono::milliseconds(250);

// Subfolders are not entered. A folder that cannot be opened gives an empty map.
std::map<std::string, fs::file_time_type> stamps_of(const std::string& folder) {
  std::map<std::string, fs::file_time_type> out;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (e.path().extension() == ".mvs" && e.is_regular_file(ec)) {
      out[e.path().filename().string()] = e.last_write_time(ec);
    }
  }
  return out;
}

}  // namespace

SourceWatch watch_sources(const std::string& folder) {
  return {folder, stamps_of(folder), std::chrono::steady_clock::now() + kLookEvery};
}

bool sources_changed(SourceWatch& watch) {
  const auto now = std::chrono::steady_clock::now();
  if (now < watch.next_look) {
    return false;
  }
  watch.next_look = now + kLookEvery;
  // The stored stamps are not renewed, so later looks keep reporting a lasting difference until
  // watch_sources is called again.
  return stamps_of(watch.folder) != watch.stamps;
}

}  // namespace mv
