// Filling the file cache that every file load consults first: four groups of at most 512 files,
// the least recently cached pushed out first.
#pragma once

#include <string_view>

namespace mv {

struct Engine;

// Loads the file (a picture name may omit its extension) into group 0..3, or moves it to the
// most recent place when the group holds it already. 0, or -1 after the load reported.
int cache_file(Engine& engine, int group, std::string_view name);

}  // namespace mv
