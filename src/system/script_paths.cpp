#include "system/script_paths.h"

#include <system_error>
#include <vector>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/logs.h"
#include "files/pack_writer.h"
#include "platform/text_encoding.h"
#include "save/save_folders.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

bool lower_equal(const std::string& a, const std::string& b) {
  return sjis_equal_ignore_case(a, b);
}

// The entry of `folder` named `element` ignoring ASCII case; `element` itself when none exists.
fs::path matched_element(const fs::path& folder, const std::string& element) {
  std::error_code ec;
  if (fs::exists(folder / element, ec)) {
    return folder / element;
  }
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (lower_equal(it->path().filename().string(), element)) {
      return it->path();
    }
  }
  return folder / element;
}

bool inside(const fs::path& path, const fs::path& root) {
  if (root.empty()) {
    return false;
  }
  const fs::path r = root.lexically_normal();
  auto p = path.begin();
  for (auto it = r.begin(); it != r.end(); ++it, ++p) {
    if (it->empty()) {
      continue;  // the trailing separator of a folder
    }
    if (p == path.end() || *p != *it) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string script_file_name(std::string_view name) { return canonical_pack_name(name); }

std::string script_folder_name(std::string_view name) {
  std::string folder = canonical_pack_name(name);
  if (folder.empty() || folder.back() != '\\') {
    folder.push_back('\\');
  }
  return folder;
}

fs::path user_game_folder(const Engine& engine) {
  const fs::path user_save = save_folders_for(engine.paths.data_folder).user;
  return user_save.empty() ? fs::path() : user_save.parent_path();
}

bool script_native_path(Engine& engine, std::string_view name, fs::path& out, std::string& why) {
  std::string utf8;
  platform::sjis_to_utf8(name, utf8);
  std::vector<std::string> elements;
  std::string element;
  for (char c : utf8) {
    if (c == '\\' || c == '/') {
      elements.push_back(element);
      element.clear();
    } else {
      element.push_back(c);
    }
  }
  elements.push_back(element);

  const bool absolute = !utf8.empty() && (utf8[0] == '\\' || utf8[0] == '/');
  fs::path path = absolute ? fs::path("/") : fs::path(engine.paths.data_folder);
  for (const std::string& e : elements) {
    if (e.empty() || e == ".") {
      continue;
    }
    if (e == "..") {
      path = path.lexically_normal().parent_path();
      continue;
    }
    path = matched_element(path, e);
  }
  path = path.lexically_normal();
  if (engine.paths.allow_outside_files) {
    out = path;
    return true;
  }
  for (const fs::path& root : {fs::path(engine.paths.data_folder), fs::path(engine.paths.executable_folder),
                               user_game_folder(engine)}) {
    if (inside(path, root)) {
      out = path;
      return true;
    }
  }
  why = "the path " + utf8 +
        " leaves the game's folders; start the game with --allow-outside-files to allow it";
  write_info_line(engine, "ERR", "%s", why.c_str());
  return false;
}

}  // namespace mv
