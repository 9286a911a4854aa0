/*
 * Translates names between the form scripts use and paths on disk. A name is split into elements,
 * and each is looked up in the folder found for the one before it, so every step starts from the
 * real spelling on disk. Folder listings are consulted only when the exact spelling is missing.
 * The check against links leading outside comes last, on the finished path.
 */
#include "files/native_path.h"

#include <system_error>
#include <vector>

#include "common/sjis.h"
#include "platform/path_beneath.h"
#include "platform/text_encoding.h"

namespace mv {

namespace {

// Splits at '\\' and '/', stepping over double-byte characters (whose second byte may be 0x5C).
std::vector<std::string_view> split_name(std::string_view name) {
  // The parts are views into `name`, which must outlive them. Empty parts are kept: a leading
  // separator yields an empty first part, and a trailing one an empty last part.
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < name.size();) {
    size_t n = sjis_char_size(name, i);
    if (n == 1 && (name[i] == '\\' || name[i] == '/')) {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
    i += n;
  }
  parts.push_back(name.substr(start));
  return parts;
}

std::optional<std::filesystem::path> find_element(FolderListings& listings,
                                                  const std::filesystem::path& folder,
                                                  std::string_view element_sjis) {
  std::string element;
  if (!platform::sjis_to_utf8(element_sjis, element)) {
    return std::nullopt;  // no file on disk can have this name
  }
  std::error_code ec;
  std::filesystem::path exact = folder / element;
  // Trying the exact spelling first spares the folder listing, and makes it win over another file
  // whose name differs only in case.
  if (std::filesystem::exists(exact, ec)) {
    return exact;
  }
  std::string on_disk = find_in_folder(listings, folder, element);
  if (on_disk.empty()) {
    return std::nullopt;
  }
  return folder / on_disk;
}

}  // namespace

std::optional<std::filesystem::path> find_native_path(FolderListings& listings,
                                                      const std::filesystem::path& folder,
                                                      std::string_view name, bool confined) {
  if (name.empty()) {
    return std::nullopt;
  }
  std::vector<std::string_view> parts = split_name(name);
  if (parts.front().empty()) {
    return std::nullopt;  // absolute
  }
  std::filesystem::path current = folder;
  for (std::string_view part : parts) {
    if (part == "..") {
      return std::nullopt;
    }
    // Doubled or trailing separators and `.` stay in the current folder, so the name "." gives the
    // starting folder itself.
    if (part.empty() || part == ".") {
      continue;
    }
    std::optional<std::filesystem::path> next = find_element(listings, current, part);
    if (!next) {
      return std::nullopt;
    }
    current = std::move(*next);
  }
  // Any element may be a link, so the path is judged as a whole once all of them are resolved.
  if (confined && !platform::leads_beneath(current, folder)) {
    return std::nullopt;
  }
  return current;
}

std::optional<std::filesystem::path> find_native_path(const std::filesystem::path& folder,
                                                      std::string_view name, bool confined) {
  FolderListings listings;
  return find_native_path(listings, folder, name, confined);
}

std::string script_folder_text(const std::filesystem::path& folder) {
  const std::string utf8 = folder.string();
  std::string text;
  platform::utf8_to_sjis(utf8, text);
  // Leaving here on an empty text also keeps back() below from being called on an empty string.
  if (text.empty()) {
    return text;
  }
  sjis_replace_byte(text, '/', '\\');
  // The test looks at the UTF-8 form, where a final '/' is unmistakable. In Shift-JIS a last byte
  // of 0x5C may be the second half of a character instead of a separator.
  if (utf8.back() != '/') {
    text.push_back('\\');
  }
  return text;
}

}  // namespace mv
