// The engine: one plain struct that owns the state of every subsystem. `main` creates it and
// passes it by reference; nothing keeps process-wide state of its own, so a test builds a fresh
// Engine (with the headless platform) per case.
//
// What every subsystem shares is held by value. Each subsystem's own state is a type that only
// that subsystem (and the folders above it) can see; the engine owns it through a handle whose
// deleter was chosen where the type is complete, so this header needs no subsystem's headers.
// The shell makes every handle at start-up (`make_engine_states`).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/engine_lock.h"
#include "core/errors.h"
#include "core/frame_clock.h"
#include "core/logs.h"
#include "core/object_tree.h"
#include "platform/platform.h"

namespace mv {

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

// Only where T is complete.
template <class T>
Owned<T> make_owned() {
  return Owned<T>(new T(), [](T* p) { delete p; });
}

struct EngineFlags {
  bool running = true;
  // Never cleared: no command runs and no frame is run once set. The sound thread sets it too.
  std::atomic<bool> halted{false};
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
  bool allow_outside_files = false;  // scripts may name files outside the game's folders
};

// Each defined by its subsystem.
struct EngineSettings;  // files
struct FilesState;      // files
struct ScriptState;     // script
struct GraphicsState;   // graphics
struct MessageWindow;   // graphics
struct TextState;       // graphics (fonts and glyphs)
struct RenderState;     // graphics (texture objects)
struct UiState;         // ui
struct SoundState;      // sound
struct MovieState;      // sound
struct SaveState;       // save
struct SystemState;     // system
struct DevtoolsState;   // devtools
struct ShellState;      // shell

struct Engine {
  platform::Platform platform;
  EngineLock lock;
  EngineFlags flags;
  EnginePaths paths;
  FrameClock frame_clock;
  ErrorState errors;
  Logs logs;
  ObjectTrees trees;

  Owned<EngineSettings> settings{nullptr, nullptr};
  Owned<FilesState> files{nullptr, nullptr};
  Owned<ScriptState> script{nullptr, nullptr};
  Owned<GraphicsState> graphics{nullptr, nullptr};
  Owned<MessageWindow> message{nullptr, nullptr};
  Owned<TextState> text{nullptr, nullptr};
  Owned<RenderState> render{nullptr, nullptr};
  Owned<UiState> ui{nullptr, nullptr};
  Owned<SoundState> sound{nullptr, nullptr};
  Owned<MovieState> movie{nullptr, nullptr};
  Owned<SaveState> save{nullptr, nullptr};
  Owned<SystemState> system{nullptr, nullptr};
  Owned<DevtoolsState> devtools{nullptr, nullptr};
  Owned<ShellState> shell{nullptr, nullptr};
};

}  // namespace mv
