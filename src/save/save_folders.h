// Where save files live: the folder `save` below the data folder, or, when that folder cannot be
// written (a game installed read-only), the game's folder below the user's data folder
// ($XDG_DATA_HOME/morvel/<game>/save). A file found in the user's folder stays there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mv {

struct SaveFolders {
  std::filesystem::path game;  // <data folder>/save
  std::filesystem::path user;  // empty when the user's data folder is not known
};

// The two folders of a game whose data folder is `data_folder` (native, may end with '/').
SaveFolders save_folders_for(const std::filesystem::path& data_folder);

// The existing save file `name` (Shift-JIS, as make_save_file_name gives it): the user's folder
// first, then the game's; names are matched ignoring ASCII case.
std::optional<std::filesystem::path> find_save_file(const SaveFolders& folders,
                                                    const std::string& name);

// The path to write `name` to: the user's copy when one exists; else the game's folder when it
// can be made and written (the existing file or a new one); else the user's folder, which then
// takes over the game's copy. Empty with the reason in `error` (naming the folders) when
// neither can be written.
std::filesystem::path save_file_for_writing(const SaveFolders& folders, const std::string& name,
                                            std::string& error);

}  // namespace mv
