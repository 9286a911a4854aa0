// What the movie and Flash commands keep. No Flash player exists on this platform, so a Flash
// movie never loads; its commands still keep their state and answer as they would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/movie/movie_player.h"
#include "sound/movie_arguments.h"

namespace mv {

struct FlashState {
  ShownPlace place;
  int64_t user = 0;
  int64_t frames = 0;  // total frame count of the loaded movie
  bool loaded = false;
};

// The two ways a movie is played; they differ in how failures and the end show.
enum class MovieMethod : uint8_t { Mci = 0, Graph = 1 };

struct MovieState {
  FlashState flash;

  MovieMethod method = MovieMethod::Graph;
  ShownPlace place;
  int64_t volume = 256;
  bool playing = false;
  bool mci_open = false;
  std::unique_ptr<platform::MoviePlayer> player;  // the graph, or the open MCI device
};

}  // namespace mv
