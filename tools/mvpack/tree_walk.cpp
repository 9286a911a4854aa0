/*
 * Walks a folder tree depth first and collects its regular files: folder() lists one folder and
 * passes each item to item(), which either records a file, skips it or calls folder() again. True
 * means carry on, even after a skip; false ends the whole walk with the error set. Files come in
 * the order the system lists them, which is unspecified, so a caller that needs a fixed order has
 * to sort.
 */
#include "tree_walk.h"

#include <system_error>

#include "output_file.h"

namespace fs = std::filesystem;

namespace mvpack {

namespace {

struct Walk {
  std::vector<fs::path> outputs;  // canonical, those that exist
  // Kept beside the canonical list because a temporary file can be left over for an output that
  // does not exist yet; its name is matched against these.
  const std::vector<fs::path>& outputs_as_given;
  std::vector<TreeFile>& files;
  const std::function<void(const std::string&)>& warn;
  std::string& error;
  // Holds only the chain from the root to the current folder. Two links to the same folder side by
  // side are therefore both followed, and only a link back up the chain is a loop.
  std::vector<fs::path> ancestors;  // canonical folders being walked

  bool is_ancestor(const fs::path& folder) const {
    for (const fs::path& a : ancestors) {
      if (a == folder) {
        return true;
      }
    }
    return false;
  }

  bool folder(const fs::path& native, const std::string& relative) {
    std::error_code ec;
    fs::directory_iterator it(native, ec);
    // A failed listing or increment sets ec and ends the loop, so the check after it catches both.
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
      const fs::path path = it->path();
      const std::string name =
          relative.empty() ? path.filename().string() : relative + "/" + path.filename().string();
      if (!item(path, name)) {
        return false;
      }
    }
    if (ec) {
      error = native.string() + ": cannot list (" + ec.message() + ")";
      return false;
    }
    return true;
  }

  bool item(const fs::path& path, const std::string& name) {
    std::error_code ec;
    // The item's own status tells whether it is a link; the target's status then decides how it is
    // treated.
    const fs::file_status own = fs::symlink_status(path, ec);
    const bool link = fs::is_symlink(own);
    const fs::file_status target = link ? fs::status(path, ec) : own;
    if (ec) {
      if (ec == std::errc::too_many_symbolic_link_levels) {
        warn(name + ": a loop of symbolic links; skipped");
        return true;
      }
      error = path.string() + ": " + (link ? "a symbolic link that leads nowhere" : "cannot read") +
              " (" + ec.message() + ")";
      return false;
    }
    if (fs::is_directory(target)) {
      fs::path canonical = fs::canonical(path, ec);
      if (ec) {
        error = path.string() + ": cannot follow (" + ec.message() + ")";
        return false;
      }
      if (is_ancestor(canonical)) {
        warn(name + ": a symbolic link back into a folder being packed (a loop); skipped");
        return true;
      }
      // Pushed and popped around the recursion, so the chain is right again for the next item even
      // when folder() fails.
      ancestors.push_back(std::move(canonical));
      const bool ok = folder(path, name);
      ancestors.pop_back();
      return ok;
    }
    if (!fs::is_regular_file(target)) {
      warn(name + ": not a regular file; skipped");
      return true;
    }
    for (const fs::path& output : outputs_as_given) {
      if (is_temporary_for(path, output)) {
        warn(name + ": a temporary file of an earlier run; skipped");
        return true;
      }
    }
    for (const fs::path& output : outputs) {
      // Compares the files themselves and not their paths, so an output is also recognised through
      // a link.
      if (fs::equivalent(path, output, ec)) {
        return true;  // a pack being written
      }
    }
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) {
      error = path.string() + ": cannot read (" + ec.message() + ")";
      return false;
    }
    files.push_back({path, name, size});
    return true;
  }
};

}  // namespace

bool walk_tree(const fs::path& root, const std::vector<fs::path>& outputs,
               std::vector<TreeFile>& files, const std::function<void(const std::string&)>& warn,
               std::string& error) {
  std::error_code ec;
  Walk walk{{}, outputs, files, warn, error, {}};
  // Only outputs that exist before the walk can turn up in it under their final names.
  for (const fs::path& output : outputs) {
    if (fs::exists(output, ec)) {
      walk.outputs.push_back(fs::canonical(output, ec));
    }
  }
  fs::path top = fs::canonical(root, ec);
  if (ec) {
    error = root.string() + ": cannot open (" + ec.message() + ")";
    return false;
  }
  // The root is part of the chain, so a link inside the tree that leads back to it is caught.
  walk.ancestors.push_back(std::move(top));
  return walk.folder(root, "");
}

}  // namespace mvpack
