#include "save/save_folders.h"

#include "files/native_path.h"
#include "platform/durable_file.h"
#include "platform/text_encoding.h"

namespace mv {

namespace {

std::optional<std::filesystem::path> find_in(const std::filesystem::path& folder,
                                             const std::string& name) {
  if (folder.empty()) {
    return std::nullopt;
  }
  std::optional<std::filesystem::path> found = find_native_path(folder, name);
  std::error_code ec;
  if (found && !std::filesystem::is_regular_file(*found, ec)) {
    return std::nullopt;
  }
  return found;
}

std::string game_name(const std::filesystem::path& data_folder) {
  std::filesystem::path folder = data_folder;
  if (!folder.has_filename()) {
    folder = folder.parent_path();
  }
  std::string name = folder.filename().string();
  return name.empty() || name == "." || name == ".." ? "game" : name;
}

}  // namespace

SaveFolders save_folders_for(const std::filesystem::path& data_folder) {
  SaveFolders folders;
  std::optional<std::filesystem::path> existing = find_native_path(data_folder, "save");
  folders.game = existing ? *existing : data_folder / "save";
  std::string user = platform::user_data_folder();
  if (!user.empty()) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(data_folder, ec);
    folders.user = std::filesystem::path(user) / "morvel" /
                   game_name(ec ? data_folder : absolute.lexically_normal()) / "save";
  }
  return folders;
}

std::optional<std::filesystem::path> find_save_file(const SaveFolders& folders,
                                                    const std::string& name) {
  if (std::optional<std::filesystem::path> found = find_in(folders.user, name)) {
    return found;
  }
  return find_in(folders.game, name);
}

std::filesystem::path save_file_for_writing(const SaveFolders& folders, const std::string& name,
                                            std::string& error) {
  if (std::optional<std::filesystem::path> found = find_in(folders.user, name)) {
    return *found;
  }
  std::optional<std::filesystem::path> in_game = find_in(folders.game, name);
  std::string file;
  platform::sjis_to_utf8(name, file);
  std::string game_error;
  if (platform::folder_writable(folders.game.string(), game_error)) {
    return in_game ? *in_game : folders.game / file;
  }
  if (folders.user.empty()) {
    error = game_error + "; no user data folder is known (set XDG_DATA_HOME or HOME)";
    return {};
  }
  std::string user_error;
  if (platform::folder_writable(folders.user.string(), user_error)) {
    return folders.user / (in_game ? in_game->filename() : std::filesystem::path(file));
  }
  error = game_error + "; " + user_error;
  return {};
}

}  // namespace mv
