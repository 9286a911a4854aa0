// Canonical file names ("cg\bg01.png") to paths of this file system: '\\' becomes '/', and each
// element is matched ignoring ASCII case, since games are written for a file system that does.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "files/folder_listing.h"

namespace mv {

// The existing file or folder below `folder` that `name` denotes. Nothing when no such file
// exists, or when the name leaves the folder (an absolute name or a `..` element). Folders read
// to match names ignoring case are kept in `listings`.
std::optional<std::filesystem::path> find_native_path(FolderListings& listings,
                                                      const std::filesystem::path& folder,
                                                      std::string_view name);

// The same without keeping listings, for lookups made once.
std::optional<std::filesystem::path> find_native_path(const std::filesystem::path& folder,
                                                      std::string_view name);

}  // namespace mv
