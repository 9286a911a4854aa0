// What the movie and Flash commands keep. No Flash player exists on this platform, so a Flash
// movie never loads; its commands still keep their state and answer as they would.
#pragma once

#include <cstdint>
#include <string>

namespace mv {

struct FlashState {
  std::string file;  // canonical name, at most 260 bytes
  int64_t left = 0;
  int64_t top = 0;
  int64_t width = 0;
  int64_t height = 0;
  int64_t user = 0;
  int64_t frames = 0;  // total frame count of the loaded movie
  bool loaded = false;
};

struct MovieState {
  FlashState flash;
};

}  // namespace mv
