// The movie commands. Files are read from the game folder on disk, never from the packs.
#include "sound/movie_commands.h"


#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "sound/movie_arguments.h"
#include "sound/movie_playback.h"
#include "sound/movie_state.h"

namespace mv {

// Drives the movie from script commands and answers queries about it. A play call stores the
// place, stops the old movie if a file was named, sets the volume, and only then starts or stops,
// so one call can name, tune and start a movie. The state outlives the call: a later one can start
// the stored file without naming it, and queries read the same record.
int8_t command_movie_play(Engine& engine) {
  namespace id = movie_play_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  MovieState& m = *engine.movie;
  const int named = take_place_arguments(
      engine, args, {id::file, id::left, id::top, id::width, id::height}, m.place);
  if (named < 0) {
    return -1;
  }
  if (named == 1) {
    // A movie still running would go on under the drawn picture: it stops with the flag.
    stop_movie(engine);
  }
  if (args.given(id::volume)) {
    m.volume = args.of(id::volume).number;
    apply_movie_volume(engine);
  }
  if (args.given(id::play)) {
    const int64_t play = args.of(id::play).number;
    // Values other than 1 and 0 neither start nor stop anything.
    if (play == 1) {
      return play_movie(engine) < 0 ? -1 : 0;
    }
    if (play == 0) {
      stop_movie(engine);
    }
  }
  return 0;
}

int8_t command_movie_close(Engine& engine) {
  close_movie(engine);
  return 0;
}

int8_t command_movie_get(Engine& engine) {
  namespace id = movie_get_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::result)) {
    return 0;
  }
  const MovieState& m = *engine.movie;
  const VariableReference& target = args.of(id::result).reference;
  const struct {
    int id;
    int64_t value;
  } selectors[] = {{id::playing, m.playing ? 1 : 0}, {id::left, m.place.left},   {id::top, m.place.top},
                   {id::width, m.place.width},             {id::height, m.place.height}, {id::volume, m.volume}};
  // The first given selector in table order wins: asked for both playing and volume, the call
  // stores only playing. With none given, the variable is left as it was.
  for (const auto& s : selectors) {
    if (args.given(s.id)) {
      return store_number(engine, target.variable, target.element, s.value) < 0 ? -1 : 0;
    }
  }
  return 0;
}

}  // namespace mv
