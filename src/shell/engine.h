// The engine: one plain struct that owns the state of every subsystem. `main` creates it and
// passes it by reference; nothing keeps process-wide state of its own, so a test builds a fresh
// Engine (with the headless platform) per case.
#pragma once

#include <cstdint>
#include <string>

#include "common/engine_lock.h"
#include "devtools/logs.h"
#include "files/engine_settings.h"
#include "files/files_state.h"
#include "graphics/graphics_state.h"
#include "graphics/message_window.h"
#include "platform/platform.h"
#include "script/errors.h"
#include "script/script_state.h"
#include "shell/frame_clock.h"
#include "shell/object_tree.h"
#include "shell/shell_state.h"
#include "ui/ui_state.h"

namespace mv {

struct EngineFlags {
  bool running = true;
  bool halted = false;  // never cleared: no command runs and no frame is run once set
  bool relaunch = false;
  uint64_t pass_counter = 0;
};

// Where the engine and its game live, and the archive appended to the executable.
struct EnginePaths {
  std::string executable_path;    // native path of the running executable
  std::string executable_folder;  // native folder, ending with '/'
  std::string data_folder;        // native folder the game data is read from, ending with '/'
  int32_t recorded_size = 0;      // the executable's own size as recorded in its image
  bool appended_archive_in_use = false;
  uint32_t archive_base_offset = 0;  // where the appended archive starts in the executable
  bool screen_saver_mode = false;
};

struct Engine {
  platform::Platform platform;
  EngineLock lock;
  EngineFlags flags;
  EnginePaths paths;
  EngineSettings settings;
  FrameClock frame_clock;
  ErrorState errors;
  Logs logs;
  ObjectTrees trees;
  FilesState files;
  GraphicsState graphics;
  MessageWindow message;
  ScriptState script;
  ShellState shell;
  UiState ui;
};

}  // namespace mv
