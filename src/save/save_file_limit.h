// How many save files a game may keep in one save folder. A game's scripts are untrusted: without
// a limit, one could fill the disk with new save files. Writing into a file that exists is always
// allowed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace mv {

inline constexpr size_t kMaxSaveFiles = 1000;

// Empty when a new save file may be made in `folder`; otherwise why not (UTF-8), naming the folder.
std::string new_save_file_refusal(const std::filesystem::path& folder);

}  // namespace mv
