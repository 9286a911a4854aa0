// File and folder names that scripts give, as paths of this file system. A downloaded game is
// untrusted code, so a name may only reach the game's own folders (its data and executable
// folders, the save folder and the game's folder under the user's data directory) unless the
// player started it with --allow-outside-files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mv {

struct Engine;

// The canonical form the commands work with: ASCII lower case, '\\' separators; a folder name
// also ends with '\\'.
std::string script_file_name(std::string_view name);
std::string script_folder_name(std::string_view name);

// Whether the name starts with a drive ("C:\\Games", "d:file"), which names no folder here.
bool names_drive(std::string_view name);

// The native path a script name denotes: relative names are taken from the data folder, '\\'
// separates elements, `..` is the real parent, and each existing element is matched ignoring
// ASCII case. False, with a line in the information log and `why` set, when the name names a
// drive or leads outside the game's folders once its symbolic links are resolved.
bool script_native_path(Engine& engine, std::string_view name, std::filesystem::path& out,
                        std::string& why);

// The game's folder under the user's data directory ($XDG_DATA_HOME/morvel/GAME, by default
// ~/.local/share/morvel/GAME), the one that holds its saves when the game folder is read-only.
std::filesystem::path user_game_folder(const Engine& engine);

}  // namespace mv
