// MOVIE_PLAY, MOVIE_CLOSE and MOVIE_GET.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

int8_t command_movie_play(Engine& engine);   // 55
int8_t command_movie_close(Engine& engine);  // 56
int8_t command_movie_get(Engine& engine);    // 57

}  // namespace mv
