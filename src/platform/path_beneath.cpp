#include "platform/path_beneath.h"

#include <sys/stat.h>

#include <string>
#include <system_error>
#include <vector>

namespace mv::platform {

namespace fs = std::filesystem;

namespace {

// As the kernel's own limit on the links one lookup follows.
constexpr int kLinkLimit = 40;

// Pushes the elements of `path` so that the first one is taken first.
void push_elements(std::vector<std::string>& pending, const fs::path& path) {
  std::vector<std::string> elements;
  for (const fs::path& e : path.relative_path()) {
    elements.push_back(e.string());
  }
  pending.insert(pending.end(), elements.rbegin(), elements.rend());
}

}  // namespace

fs::path resolved_path(const fs::path& path) {
  std::error_code ec;
  const fs::path start = path.is_absolute() ? path : fs::absolute(path, ec);
  if (ec) {
    return {};
  }
  std::vector<std::string> pending;
  push_elements(pending, start);
  fs::path out = "/";
  bool missing = false;  // below a missing element nothing exists, so no link is left to follow
  int links = 0;
  while (!pending.empty()) {
    const std::string e = std::move(pending.back());
    pending.pop_back();
    if (e.empty() || e == ".") {
      continue;
    }
    if (e == "..") {
      out = out.parent_path();
      continue;
    }
    fs::path next = out / e;
    struct stat st {};
    if (!missing && lstat(next.c_str(), &st) != 0) {
      missing = true;
    }
    if (!missing && S_ISLNK(st.st_mode)) {
      const fs::path target = fs::read_symlink(next, ec);
      if (ec || ++links > kLinkLimit) {
        return {};
      }
      if (target.is_absolute()) {
        out = "/";
      }
      push_elements(pending, target);
      continue;
    }
    out = std::move(next);
  }
  return out;
}

bool leads_beneath(const fs::path& path, const fs::path& root) {
  const fs::path p = resolved_path(path);
  const fs::path r = resolved_path(root);
  if (p.empty() || r.empty()) {
    return false;
  }
  auto it = p.begin();
  for (const fs::path& e : r) {
    if (e.empty()) {
      continue;  // a trailing separator
    }
    if (it == p.end() || *it != e) {
      return false;
    }
    ++it;
  }
  return true;
}

}  // namespace mv::platform
