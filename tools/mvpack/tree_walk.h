// The files of a source tree, found without trusting links: a symlinked file counts under its own
// name with its target's bytes, a symlinked folder is followed, and a link back into a folder
// being walked (a loop) is reported and skipped. Names are always paths inside the tree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mvpack {

struct TreeFile {
  std::filesystem::path path;  // to open
  std::string relative;        // UTF-8, '/' between folders
  uint64_t size = 0;
};

// Lists every regular file below `root` except the `outputs` and temporary files left for them. Skipped
// things are told to `warn`. False with `error` set when a folder cannot be listed or a link
// leads nowhere.
bool walk_tree(const std::filesystem::path& root, const std::vector<std::filesystem::path>& outputs,
               std::vector<TreeFile>& files, const std::function<void(const std::string&)>& warn,
               std::string& error);

}  // namespace mvpack
