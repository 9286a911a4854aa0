#include "files/folder_listing.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace mv {

namespace {

// File systems keep times in coarse steps; a folder changed within this long of its listing may
// change again without its time moving.
constexpr auto kSettleTime = std::chrono::seconds(2);

// File names on disk are UTF-8, whose multi-byte sequences hold no ASCII bytes: lowering ASCII
// letters byte by byte is safe.
std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return text;
}

void read_listing(const std::filesystem::path& folder, FolderListing& listing) {
  listing.names.clear();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    listing.names.emplace_back(lowered(name), std::move(name));
  }
  std::sort(listing.names.begin(), listing.names.end());
}

}  // namespace

std::string find_in_folder(FolderListings& listings, const std::filesystem::path& folder,
                           const std::string& utf8_name) {
  std::error_code ec;
  const std::filesystem::file_time_type modified = std::filesystem::last_write_time(folder, ec);
  if (ec) {
    listings.by_folder.erase(folder.string());
    return {};
  }
  FolderListing& listing = listings.by_folder[folder.string()];
  if (!listing.settled || listing.modified != modified) {
    listing.modified = modified;
    listing.settled = modified + kSettleTime < std::filesystem::file_time_type::clock::now();
    read_listing(folder, listing);
  }
  const std::string key = lowered(utf8_name);
  auto it = std::lower_bound(listing.names.begin(), listing.names.end(),
                             std::pair<std::string, std::string>(key, std::string()));
  return it != listing.names.end() && it->first == key ? it->second : std::string();
}

}  // namespace mv
