// `mvcc --check GAMEDIR`: every constant picture, sound and movie name in the scripts must name a
// file of the game, loose in its folder or inside one of its packs, found the way the engine
// finds it (a name without an extension tries the configured extension order).
#pragma once

#include <filesystem>

#include "compiler.h"

namespace mv::mvcc {

// Adds a warning to `result.diagnostics` for each name no file answers; returns how many.
size_t check_media_names(CompileResult& result, const std::filesystem::path& game_dir);

}  // namespace mv::mvcc
