// The Flash commands. The Shockwave Flash control they would host does not exist here: opening
// a movie shows the box the engine shows when the hosting library is missing, and the movie
// stays unloaded, while positions, sizes and the user value are kept and answered.
#include <string>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "platform/dialogs.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "sound/flash_commands.h"
#include "sound/movie_arguments.h"
#include "sound/movie_state.h"

namespace mv {

namespace {

// ATL.DLLが見つかりませんでした。
constexpr char kPlayerMissing[] =
    "ATL.DLL\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82"
    "\xBD\x81" "B";

}  // namespace

int8_t command_flash_open(Engine& engine) {
  namespace id = flash_open_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  FlashState& f = engine.movie->flash;
  const int named = take_place_arguments(
      engine, args, {id::file, id::left, id::top, id::width, id::height}, f.place);
  if (named < 0) {
    return -1;
  }
  if (named == 1) {
    f.loaded = false;
  }
  if (args.given(id::open) && args.of(id::open).number == 1) {
    platform::MessageBoxRequest box;
    box.caption = "MORVEL";
    box.text = kPlayerMissing;
    box.icon = platform::BoxIcon::Error;
    engine.platform.dialogs->message_box(box);
    f.user = args.given(id::user) ? args.of(id::user).number : 0;
  }
  return 0;
}

int8_t command_flash_close(Engine& engine) {
  FlashState& f = engine.movie->flash;
  f.place.file.clear();
  f.loaded = false;
  f.user = 0;
  f.frames = 0;
  return 0;
}

int8_t command_flash_get(Engine& engine) {
  namespace id = flash_get_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  if (!args.given(id::result)) {
    return 0;
  }
  const FlashState& f = engine.movie->flash;
  const VariableReference& target = args.of(id::result).reference;
  // No control plays here, and a movie is never loaded: frame, user value and frames read 0.
  const struct {
    int id;
    int64_t value;
  } selectors[] = {{id::playing, 0},       {id::left, f.place.left},   {id::top, f.place.top},
                   {id::width, f.place.width},   {id::height, f.place.height}, {id::frame, 0},
                   {id::user, f.loaded ? f.user : 0}, {id::frames, f.loaded ? f.frames : 0}};
  for (const auto& s : selectors) {
    if (args.given(s.id)) {
      return store_number(engine, target.variable, target.element, s.value) < 0 ? -1 : 0;
    }
  }
  return 0;
}

}  // namespace mv
