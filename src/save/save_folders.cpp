/*
 * Works out a game's possible save folders once, then uses them to find an existing save and to
 * choose the path a save is written to. Writing repeats the search used for reading, so a save
 * found only in a game folder that refuses writes, or in the old user folder, gets its new copy in
 * the user folder under the same file name. Both depend on the order set by game_first and on
 * empty paths standing for unknown folders.
 */
#include "save/save_folders.h"

#include <cstdio>

#include "common/checksum.h"
#include "files/native_path.h"
#include "platform/durable_file.h"
#include "platform/text_encoding.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

// A player may keep the save folder, or a save file, elsewhere through a link: not confined.
std::optional<fs::path> find_in(const fs::path& folder, const std::string& name) {
  // An unknown user folder is an empty path; it counts as holding nothing.
  if (folder.empty()) {
    return std::nullopt;
  }
  std::optional<fs::path> found = find_native_path(folder, name, false);
  std::error_code ec;
  if (found && !fs::is_regular_file(*found, ec)) {
    return std::nullopt;
  }
  return found;
}

// The data folder's full path, without a trailing separator.
fs::path full_folder(const fs::path& data_folder) {
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(fs::absolute(data_folder, ec), ec);
  if (ec) {
    folder = data_folder.lexically_normal();
  }
  // "/games/foo/" has an empty last part; its parent is "/games/foo". Without this step game_name
  // would fall back to "game", and the hash would depend on how the path was spelled.
  if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path()) {
    folder = folder.parent_path();
  }
  return folder;
}

std::string game_name(const fs::path& folder) {
  std::string name = folder.filename().string();
  return name.empty() || name == "." || name == ".." ? "game" : name;
}

}  // namespace

SaveFolders save_folders_for(const fs::path& data_folder) {
  SaveFolders folders;
  std::optional<fs::path> existing = find_native_path(data_folder, "save", false);
  folders.game = existing ? *existing : data_folder / "save";
  std::error_code ec;
  // Before the first save there may be no `save` folder yet, so the data folder above it is asked
  // instead.
  folders.game_first = platform::folder_accepts_files(
      (fs::exists(folders.game, ec) ? folders.game : data_folder).string());
  std::string user = platform::user_data_folder();
  if (!user.empty()) {
    const fs::path folder = full_folder(data_folder);
    // Eight hexadecimal digits and the terminating zero.
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(crc32(folder.string())));
    const fs::path morvel = fs::path(user) / "morvel";
    folders.user = morvel / (game_name(folder) + "-" + hash) / "save";
    folders.legacy = morvel / game_name(folder) / "save";
  }
  return folders;
}

std::optional<fs::path> find_save_file(const SaveFolders& folders, const std::string& name) {
  const fs::path* order[] = {&folders.game, &folders.user, &folders.legacy};
  if (!folders.game_first) {
    order[0] = &folders.user;
    order[1] = &folders.legacy;
    order[2] = &folders.game;
  }
  for (const fs::path* folder : order) {
    if (std::optional<fs::path> found = find_in(*folder, name)) {
      return found;
    }
  }
  return std::nullopt;
}

fs::path save_file_for_writing(const SaveFolders& folders, const std::string& name,
                               std::string& error) {
  std::string file;
  platform::sjis_to_utf8(name, file);
  // Set beforehand because folder_writable is not called when game_first is false, yet the errors
  // below still begin with the game folder's part.
  std::string game_error = "cannot write in the folder " + folders.game.string();
  if (folders.game_first && platform::folder_writable(folders.game.string(), game_error)) {
    std::optional<fs::path> in_game = find_in(folders.game, name);
    return in_game ? *in_game : folders.game / file;
  }
  if (folders.user.empty()) {
    error = game_error + "; no user data folder is known (set XDG_DATA_HOME or HOME)";
    return {};
  }
  std::string user_error;
  if (!platform::folder_writable(folders.user.string(), user_error)) {
    error = game_error + "; " + user_error;
    return {};
  }
  // The copy found elsewhere (the old user folder, the game's) names the file.
  std::optional<fs::path> found = find_save_file(folders, name);
  return folders.user / (found ? found->filename() : fs::path(file));
}

}  // namespace mv
