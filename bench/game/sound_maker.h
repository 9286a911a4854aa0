// The synthetic game's sounds as Ogg Vorbis files: short effects and looping tunes, the notes
// chosen from a number.
#pragma once

#include <cstdint>
#include <vector>

namespace mv::fullgame {

// About a second of mono notes.
std::vector<uint8_t> make_effect(uint32_t n);
// About six seconds of stereo notes.
std::vector<uint8_t> make_music(uint32_t n);

}  // namespace mv::fullgame
