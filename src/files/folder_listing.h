// Folder listings kept between loose-file lookups, so a name that matches only ignoring case, or
// not at all, costs a look at the folder's modification time and a binary search instead of
// reading the whole folder. A listing is read again when the folder's time changes, and for as
// long as that time is too recent to tell a later change apart.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mv {

struct FolderListing {
  std::filesystem::file_time_type modified;
  bool settled = false;  // the folder's time was old enough when listed to trust it
  // (ASCII-lowered name, name on disk), sorted: the smallest spelling of a name comes first.
  std::vector<std::pair<std::string, std::string>> names;
};

struct FolderListings {
  std::unordered_map<std::string, FolderListing> by_folder;
};

// The name on disk in `folder` that equals `utf8_name` ignoring ASCII case (the smallest of
// several spellings), or an empty string.
std::string find_in_folder(FolderListings& listings, const std::filesystem::path& folder,
                           const std::string& utf8_name);

}  // namespace mv
