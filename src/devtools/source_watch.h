// `morvel --watch`: notices when a script source of the game folder changes, so the engine can
// restart the game, which recompiles it through the compiler link.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace mv {

struct SourceWatch {
  std::string folder;
  std::map<std::string, std::filesystem::file_time_type> stamps;  // per .mvs file
  std::chrono::steady_clock::time_point next_look{};
};

// What the folder's .mvs files are now.
SourceWatch watch_sources(const std::string& folder);

// True when a source was added, removed or written since `watch` was taken. Looks at the folder
// at most four times a second (real time) and says false in between.
bool sources_changed(SourceWatch& watch);

}  // namespace mv
