/*
 * Routes an engine window index to the platform window behind it, through three hooks that
 * connect_presentation stores in the engine's window and graphics state. Start-up installs them
 * before the main window is created, so the lookup runs afresh on every call and an index without
 * a record yields kNoWindow.
 */
#include "shell/presentation_hooks.h"

#include "core/engine.h"
#include "ui/ui_state.h"
#include "graphics/graphics_state.h"
#include "ui/menu_attach.h"
#include "ui/menu_draw.h"
#include "sound/movie_state.h"

namespace mv {

namespace {

platform::WindowId platform_window(Engine& engine, int window) {
  if (window < 0 || window >= static_cast<int>(engine.ui->windows.records.size())) {
    return platform::kNoWindow;
  }
  return engine.ui->windows.records[static_cast<size_t>(window)].window;
}

int present_to_platform(Engine& engine, int window, const platform::FrameView& frame) {
  platform::WindowId id = platform_window(engine, window);
  if (id == platform::kNoWindow || !engine.platform.windows) {
    return 0;  // a window without a platform window has nothing to show on
  }
  // The row count is set first, so the platform already has it when the picture with the menus
  // arrives.
  engine.platform.windows->set_menu_rows(id, menu_rows(engine, window));
  // Any nonzero platform result is reported as -1.
  return engine.platform.windows->present(id, frame_with_menus(engine, window, frame)) == 0 ? 0 : -1;
}

void blank_platform_window(Engine& engine, int window) {
  platform::WindowId id = platform_window(engine, window);
  if (id != platform::kNoWindow && engine.platform.windows) {
    engine.platform.windows->blank(id);
  }
}

bool graph_movie_playing(Engine& engine) {
  // Playback by another method, or no movie state, gives false.
  return engine.movie && engine.movie->playing && engine.movie->method == MovieMethod::Graph;
}

}  // namespace

void connect_presentation(Engine& engine) {
  engine.ui->windows.graph_movie_playing = graph_movie_playing;
  engine.graphics->present_hook = present_to_platform;
  engine.graphics->blank_hook = blank_platform_window;
}

}  // namespace mv
