/*
 * Creates the state objects that hang off the engine and then lets three subsystems install
 * themselves into it. Each member is filled by its own make_owned call, so code that reaches a
 * member through the engine has to run after the line that makes it.
 */
#include "shell/engine_states.h"

#include "core/engine.h"
#include "devtools/devtools_state.h"
#include "devtools/editor_launch.h"
#include "files/engine_settings.h"
#include "files/files_state.h"
#include "graphics/graphics_state.h"
#include "graphics/message_window.h"
#include "graphics/render_state.h"
#include "graphics/text_state.h"
#include "save/save_state.h"
#include "script/script_state.h"
#include "shell/command_table.h"
#include "shell/shell_state.h"
#include "sound/movie_state.h"
#include "sound/sound_state.h"
#include "system/system_commands.h"
#include "system/system_state.h"
#include "ui/ui_state.h"

namespace mv {

void make_engine_states(Engine& engine) {
  engine.settings = make_owned<EngineSettings>();
  engine.files = make_owned<FilesState>();
  engine.script = make_owned<ScriptState>();
  // Needs the script state from the line above, since the table is stored inside it.
  engine.script->command_table = make_command_table();
  engine.graphics = make_owned<GraphicsState>();
  engine.message = make_owned<MessageWindow>();
  engine.text = make_owned<TextState>();
  engine.render = make_owned<RenderState>();
  engine.ui = make_owned<UiState>();
  engine.sound = make_owned<SoundState>();
  engine.save = make_owned<SaveState>();
  engine.movie = make_owned<MovieState>();
  engine.system = make_owned<SystemState>();
  engine.devtools = make_owned<DevtoolsState>();
  // The installers receive the whole engine, so they come after the states made above.
  // engine.shell is made after them, so they must not rely on it.
  install_system_variables(engine);
  install_save_variables(engine);
  install_editor_launch(engine);
  engine.shell = make_owned<ShellState>();
}

}  // namespace mv
