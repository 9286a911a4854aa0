// The synthetic game's scripts: main.mvs (configuration, message window, subroutines) and the
// chapter files it includes, scenes of dialogue with pictures, sounds, calls, jumps and choices.
#pragma once

#include <filesystem>
#include <string>

#include "game_size.h"

namespace mv::fullgame {

// Writes main.mvs and chapterNN.mvs into `folder`. Returns the lines written, or -1 with `error`.
long write_scripts(const std::filesystem::path& folder, const GameSize& size, std::string& error);

// The names the scripts load, as packed from the art folder (`bg\\bg0001` is bg/bg0001.png).
std::string background_name(int n);
std::string character_name(int n);
std::string music_name(int n);
std::string effect_name(int n);

}  // namespace mv::fullgame
