// Where a path really leads, for keeping a game's names inside its folders: a symbolic link in a
// game folder (one shipped in a downloaded archive) must not carry a name outside of them.
#pragma once

#include <filesystem>

namespace mv::platform {

// `path` (absolute, or taken from the current folder) with every existing element resolved:
// symbolic links followed, a link to nothing followed by its text, `.` and `..` applied where
// they stand; the elements that do not exist are appended as written. Empty when the links
// loop or nest too deep.
std::filesystem::path resolved_path(const std::filesystem::path& path);

// Whether `path` leads to `root` or into it, both resolved.
bool leads_beneath(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace mv::platform
