/*
 * Turns the names scripts give into native paths and decides whether a script may reach them. A
 * name is converted to UTF-8, split at its separators and walked element by element from the data
 * folder, or from the root when it starts with a separator, with each element matched against what
 * is on disk. The finished path must then lie beneath one of the game's folders unless outside
 * files are allowed. A refusal is written to the log and handed back as text, and the output path
 * is left as it was.
 */
#include "system/script_paths.h"

#include <system_error>
#include <vector>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/logs.h"
#include "files/pack_writer.h"
#include "platform/path_beneath.h"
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
  // An exact match wins, so of `Save.dat` and `save.dat` in one folder the one spelled like the
  // name is taken. The folder is searched when there is none, and a name found neither way is
  // kept, which lets callers create new files.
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

bool refuse(Engine& engine, std::string& why, std::string text) {
  why = std::move(text);
  write_info_line(engine, "ERR", "%s", why.c_str());
  return false;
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

// The parent of the user's save folder. It is empty when there is no such folder, and
// script_native_path then skips this root.
fs::path user_game_folder(const Engine& engine) {
  const fs::path user_save = save_folders_for(engine.paths.data_folder).user;
  return user_save.empty() ? fs::path() : user_save.parent_path();
}

bool names_drive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool script_native_path(Engine& engine, std::string_view name, fs::path& out, std::string& why) {
  std::string utf8;
  // Converted before splitting: the second byte of a Shift-JIS character can equal '\\', which
  // would cut the character in two, while in UTF-8 that byte is always a real separator.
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
  // Stands ahead of the check for allowed outside files, so a drive is refused even then.
  if (names_drive(utf8)) {
    return refuse(engine, why, "the path " + utf8 + " names a drive; this system has none, so " +
                                   "name the file relative to the game folder");
  }

  const bool absolute = !utf8.empty() && (utf8[0] == '\\' || utf8[0] == '/');
  // Without the data folder's trailing separator, so that the first `..` reaches its parent.
  fs::path path = absolute ? fs::path("/") : fs::path(engine.paths.data_folder).lexically_normal();
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) {
    path = path.parent_path();
  }
  for (const std::string& e : elements) {
    // Doubled and trailing separators leave empty elements, so `a\\\\b\\` means the same as
    // `a\\b`, and an empty name means the data folder itself.
    if (e.empty() || e == ".") {
      continue;
    }
    // From a data folder `/g/data`, `..\\x` becomes `/g/x`. At the root the parent is the root
    // again.
    if (e == "..") {
      path = path.parent_path();
      continue;
    }
    path = matched_element(path, e);
  }
  if (engine.paths.allow_outside_files) {
    out = path;
    return true;
  }
  // Links are resolved before the check: one in the game folder may point anywhere.
  for (const fs::path& root : {fs::path(engine.paths.data_folder), fs::path(engine.paths.executable_folder),
                               user_game_folder(engine)}) {
    if (!root.empty() && platform::leads_beneath(path, root)) {
      out = path;
      return true;
    }
  }
  return refuse(engine, why, "the path " + utf8 +
                                 " leads outside the game's folders; start the game with "
                                 "--allow-outside-files to allow it");
}

}  // namespace mv
