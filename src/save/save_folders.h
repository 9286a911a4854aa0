// Where save files live: the folder `save` below the data folder, or, when the game folder cannot
// be written (a game installed read-only), the game's own folder below the user's data folder,
// $XDG_DATA_HOME/morvel/<game>-<hash>/save: the game folder's name and the CRC-32 of its full
// path in eight hexadecimal digits, so that two games in folders of the same name keep their
// saves apart. Saves of older versions, in morvel/<game>/save, are still read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mv {

struct SaveFolders {
  std::filesystem::path game;    // <data folder>/save
  std::filesystem::path user;    // empty when the user's data folder is not known
  std::filesystem::path legacy;  // the user folder by the game folder's name alone
  bool game_first = false;       // the game folder can be written, so its own saves come first
};

// The folders of a game whose data folder is `data_folder` (native, may end with '/').
SaveFolders save_folders_for(const std::filesystem::path& data_folder);

// The existing save file `name` (Shift-JIS, as make_save_file_name gives it): with a writable game
// folder its own `save` first, then the user's folder and the old user folder; else the user's
// folders first. Names are matched ignoring ASCII case.
std::optional<std::filesystem::path> find_save_file(const SaveFolders& folders,
                                                    const std::string& name);

// The path to write `name` to: in the game's folder when it can be written (the existing file or
// a new one); else in the user's folder, under the name of the copy found elsewhere, if any. Empty
// with the reason in `error` (naming the folders) when neither can be written.
std::filesystem::path save_file_for_writing(const SaveFolders& folders, const std::string& name,
                                            std::string& error);

}  // namespace mv
