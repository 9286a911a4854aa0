// What a folder holds of a game, looked at before start-up, so that the first mistakes of a new
// author (an empty folder, sources never compiled, the engine started where no game lies) get a
// line in English that says what to do.
#pragma once

#include <string>

namespace mv {

struct GameFolderLook {
  bool compiled = false;  // a mvbin folder, a pack, or the game's compiler to make them
  std::string source;     // the first .mvs file in name order, when there is one
};

// `folder` is a native path of a folder that exists.
GameFolderLook look_at_game_folder(const std::string& folder);

// The line for a folder that holds no compiled game, without the "morvel: " and the new line.
std::string no_compiled_game_hint(const std::string& folder, const GameFolderLook& look);

}  // namespace mv
