// How much a synthetic game holds: its script lines, pictures and sounds.
#pragma once

namespace mv::fullgame {

struct GameSize {
  int lines = 0;        // script lines over every file, blank ones included
  int backgrounds = 0;  // 1280 x 720 opaque pictures
  int characters = 0;   // 1280 x 720 pictures with a transparent surround
  int music = 0;        // looping Ogg Vorbis tunes
  int effects = 0;      // short Ogg Vorbis sounds heard once
};

// A commercial game's size (200,000 lines, 5,000 pictures, 500 sounds) times `scale`, every count
// kept to the few a game needs at least.
GameSize scaled_size(double scale);

}  // namespace mv::fullgame
