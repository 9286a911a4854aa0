/*
 * Runs one frame: input and commands first, then the movie, composition, pacing, presentation and
 * the menu and tray requests. A step that reports failure or an end makes frame_tick return true
 * at once, which skips the remaining steps and leaves frames_run as it was.
 */
#include "shell/frame_tick.h"

#include <algorithm>

#include "graphics/compose.h"
#include "graphics/present.h"
#include "core/engine.h"
#include "shell/script_start.h"
#include "ui/input.h"
#include "ui/menu_attach.h"
#include "ui/menu_tray.h"
#include "ui/ui_state.h"
#include "shell/shell_state.h"
#include "sound/movie_playback.h"
#include "system/background_copy.h"

namespace mv {

bool frame_tick(Engine& engine) {
  // While the close confirmation is open the frame does nothing, yet false keeps the engine alive.
  if (engine.ui->windows.close_confirmation_open) {
    return false;
  }
  if (engine.flags.halted) {
    return true;
  }
  ObjectTrees& trees = engine.trees;
  // Folds the last frame's count into the maximum before clearing it: with a maximum of 40 and a
  // count of 55, the maximum becomes 55.
  trees.name_compares_max = std::max(trees.name_compares_max, trees.name_compares);
  trees.name_compares = 0;

  update_input(engine);
  advance_background_copy(engine);
  if (run_command_passes(engine)) {
    return true;
  }

  if (update_movie(engine) != 0) {
    return true;
  }
  // A playing movie owns the main window's picture: nothing is composed over it.
  const bool draw = !engine.shell->skip_next_draw && !movie_covers_window(engine);
  if (draw && compose_windows(engine) != 0) {
    return true;
  }
  // The answer applies to the next frame, as draw is already decided; it is stored in
  // skip_next_draw below. A skipped frame still runs its commands and is paced, but is not
  // composed, presented or counted as drawn.
  bool skip = pace_frame(engine.frame_clock, *engine.platform.clock);
  update_menu_bar_strip(engine);
  if (draw) {
    if (present_windows(engine) != 0) {
      return true;
    }
    count_drawn_frame(engine.frame_clock);
  }
  serve_tray_clicks(engine);
  serve_menu_request(engine);
  show_menu_changes(engine);
  engine.shell->skip_next_draw = skip;
  engine.shell->frames_run++;
  return engine.flags.halted;
}

}  // namespace mv
