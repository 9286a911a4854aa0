// The movie commands. Files are read from the game folder on disk, never from the packs.
#include "sound/movie_commands.h"

#include <string>

#include "catalog/command_catalog.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/errors.h"
#include "files/pack_writer.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "sound/movie_arguments.h"
#include "sound/movie_playback.h"
#include "sound/movie_state.h"
#include "ui/ui_state.h"

namespace mv {

namespace {

constexpr int32_t kErrFileMissing = 104060;
constexpr size_t kNameLimit = 260;

}  // namespace

int8_t command_movie_play(Engine& engine) {
  namespace id = movie_play_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  MovieState& m = *engine.movie;
  combine_argument(args, id::left, m.left);
  combine_argument(args, id::top, m.top);
  combine_argument(args, id::width, m.width);
  combine_argument(args, id::height, m.height);
  if (args.given(id::file)) {
    const std::string name = canonical_pack_name(args.of(id::file).text);
    if (!readable_movie_file(engine, name)) {
      report_in_script(engine, kErrFileMissing, 1, {name});
      return -1;
    }
    m.file = std::string(sjis_prefix(name, kNameLimit));
    const WindowRecord& main = engine.ui->windows.records[0];
    if (!args.given(id::left)) m.left = 0;
    if (!args.given(id::top)) m.top = 0;
    if (!args.given(id::width)) m.width = main.client_width;
    if (!args.given(id::height)) m.height = main.client_height;
    // A movie still running would go on under the drawn picture: it stops with the flag.
    stop_movie(engine);
  }
  if (args.given(id::volume)) {
    m.volume = args.of(id::volume).number;
    apply_movie_volume(engine);
  }
  if (args.given(id::play)) {
    const int64_t play = args.of(id::play).number;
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
  } selectors[] = {{id::playing, m.playing ? 1 : 0}, {id::left, m.left},   {id::top, m.top},
                   {id::width, m.width},             {id::height, m.height}, {id::volume, m.volume}};
  for (const auto& s : selectors) {
    if (args.given(s.id)) {
      return store_number(engine, target.variable, target.element, s.value) < 0 ? -1 : 0;
    }
  }
  return 0;
}

}  // namespace mv
