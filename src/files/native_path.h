// Canonical file names ("cg\bg01.png") to paths of this file system: '\\' becomes '/', and each
// element is matched ignoring ASCII case, since games are written for a file system that does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/folder_listing.h"

namespace mv {

// The existing file or folder below `folder` that `name` denotes. Nothing when no such file
// exists, or when the name leaves the folder (an absolute name or a `..` element, or, when
// `confined`, a symbolic link that leads outside it). Folders read to match names ignoring case
// are kept in `listings`.
std::optional<std::filesystem::path> find_native_path(FolderListings& listings,
                                                      const std::filesystem::path& folder,
                                                      std::string_view name, bool confined = true);

// The same without keeping listings, for lookups made once.
std::optional<std::filesystem::path> find_native_path(const std::filesystem::path& folder,
                                                      std::string_view name, bool confined = true);

// A folder of this file system as scripts get it, in the form their own names take: Shift-JIS,
// '\\' between folders and at the end ("\\home\\user\\Documents\\"). Empty stays empty.
std::string script_folder_text(const std::filesystem::path& folder);

}  // namespace mv
