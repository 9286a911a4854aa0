#include "files/native_path.h"

#include <system_error>
#include <vector>

#include "common/sjis.h"
#include "platform/text_encoding.h"

namespace mv {

namespace {

// Splits at '\\' and '/', stepping over double-byte characters (whose second byte may be 0x5C).
std::vector<std::string_view> split_name(std::string_view name) {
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

// File names on disk are UTF-8, whose multi-byte sequences hold no ASCII bytes: ASCII letters
// can be compared ignoring case byte by byte.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); i++) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

std::optional<std::filesystem::path> find_element(const std::filesystem::path& folder,
                                                  std::string_view element_sjis) {
  std::string element;
  if (!platform::sjis_to_utf8(element_sjis, element)) {
    return std::nullopt;  // no file on disk can have this name
  }
  std::error_code ec;
  std::filesystem::path exact = folder / element;
  if (std::filesystem::exists(exact, ec)) {
    return exact;
  }
  std::optional<std::filesystem::path> found;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (equal_ignoring_ascii_case(candidate, element) &&
        (!found || candidate < found->filename().string())) {
      found = it->path();  // the smallest of several spellings, so the choice is stable
    }
  }
  return found;
}

}  // namespace

std::optional<std::filesystem::path> find_native_path(const std::filesystem::path& folder,
                                                      std::string_view name) {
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
    if (part.empty() || part == ".") {
      continue;
    }
    std::optional<std::filesystem::path> next = find_element(current, part);
    if (!next) {
      return std::nullopt;
    }
    current = std::move(*next);
  }
  return current;
}

}  // namespace mv
