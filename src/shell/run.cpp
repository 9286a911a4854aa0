#include "shell/run.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "files/appended_archive.h"
#include "graphics/display_object.h"
#include "graphics/present.h"
#include "platform/headless/frame_png.h"
#include "platform/process.h"
#include "core/engine.h"
#include "shell/frame_tick.h"
#include "shell/startup.h"
#include "ui/input.h"
#include "ui/window_records.h"
#include "ui/window_procedure.h"
#include "shell/engine_states.h"
#include "shell/shell_state.h"
#include "script/script_state.h"

namespace mv {

namespace {

// How long a game runs on a machine without a display when no frame count is given.
constexpr int64_t kHeadlessDefaultFrames = 300;
constexpr char kHeadlessDefaultDump[] = "morvel-last-frame.png";

std::string folder_with_slash(const std::filesystem::path& p) {
  std::string s = p.string();
  if (s.empty() || s.back() != '/') {
    s += '/';
  }
  return s;
}

bool set_paths(Engine& engine, const RunOptions& options, std::string& error) {
  EnginePaths& paths = engine.paths;
  paths.executable_path = platform::executable_path();
  std::filesystem::path game = options.game_dir.empty()
                                   ? std::filesystem::path(paths.executable_path).parent_path()
                                   : std::filesystem::path(options.game_dir);
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::weakly_canonical(game, ec);
  if (ec || !std::filesystem::is_directory(absolute, ec)) {
    error = "the game folder '" + game.string() + "' does not exist";
    return false;
  }
  // A game folder holds what a shipped game keeps beside its executable: the engine settings,
  // the logs and the data.
  paths.executable_folder = folder_with_slash(absolute);
  paths.data_folder = paths.executable_folder;
  engine.logs.info_path = paths.data_folder + "info.txt";
  engine.logs.debug_path = paths.executable_folder + "debuglog.txt";
  return true;
}

bool dump_frame(Engine& engine, const std::string& path) {
  platform::FrameView frame = presented_frame(engine, 0);
  std::string error;
  if (frame.pixels == nullptr || !platform::write_frame_png(path, frame, error)) {
    std::fprintf(stderr, "morvel: cannot write the frame to %s: %s\n", path.c_str(),
                 frame.pixels == nullptr ? "nothing has been drawn yet" : error.c_str());
    return false;
  }
  std::printf("morvel: wrote the picture of frame %llu to %s\n",
              static_cast<unsigned long long>(engine.shell->frames_run), path.c_str());
  return true;
}

void main_loop(Engine& engine, const RunOptions& options, int64_t frames) {
  while (engine.flags.running) {
    if (engine.flags.halted) {
      engine.platform.clock->sleep_ms(1);
    } else {
      poll_input(engine);
      if (frame_tick(engine)) {
        request_close(engine);
      }
      for (const FrameDump& dump : options.dumps) {
        if (dump.frame >= 0 && static_cast<uint64_t>(dump.frame) == engine.shell->frames_run) {
          dump_frame(engine, dump.path);
        }
      }
      if (frames >= 0 && engine.shell->frames_run >= static_cast<uint64_t>(frames)) {
        engine.flags.running = false;
      }
    }
    if (!pump_window_events(engine)) {
      engine.flags.running = false;
    }
  }
}

}  // namespace

int run_engine(const RunOptions& options) {
  Engine engine;
  make_engine_states(engine);
  platform::PlatformOptions platform_options;
  platform_options.headless = options.headless;
  platform_options.real_clock = options.real_clock;
  platform_options.input_script = options.input_script;
  std::string error;
  if (!platform::make_platform(platform_options, engine.platform, error)) {
    std::fprintf(stderr, "morvel: %s\n", error.c_str());
    return 1;
  }
  const bool fell_back = !options.headless && std::string(engine.platform.backend) == "headless";
  if (fell_back) {
    std::printf("morvel: %s; running headless\n", error.empty() ? "no display" : error.c_str());
  }

  // Only one copy of a game runs: a second start raises the first one's window and leaves.
  platform::InstanceGuard& guard = *engine.platform.instance;
  platform::LockResult startup = guard.take_startup_guard();
  if (startup == platform::LockResult::HeldElsewhere) {
    return 0;
  }
  if (!set_paths(engine, options, error)) {
    std::fprintf(stderr, "morvel: %s\n", error.c_str());
    return 1;
  }
  if (startup == platform::LockResult::Unavailable) {
    std::fprintf(stderr, "morvel: %s; starting without the single-instance check\n",
                 guard.error().c_str());
  } else if (guard.claim_instance(engine.paths.data_folder) ==
             platform::LockResult::HeldElsewhere) {
    guard.release_startup_guard();
    return 0;
  }
  guard.release_startup_guard();

  detect_appended_archive(engine);
  engine.paths.allow_outside_files = options.allow_outside_files;
  if (options.watchdog >= 0) {
    engine.script->loop.watchdog_commands = static_cast<uint64_t>(options.watchdog);
  }
  StartOptions start;
  start.arguments = options.arguments;
  start.worker_setting = options.workers;
  int64_t frames = options.frames;
  if (fell_back && frames < 0) {
    frames = kHeadlessDefaultFrames;
  }
  RunOptions run = options;
  if (fell_back && run.dumps.empty()) {
    run.dumps.push_back({-1, kHeadlessDefaultDump});
  }
  if (start_up(engine, start)) {
    main_loop(engine, run, frames);
  }
  for (const FrameDump& dump : run.dumps) {
    if (dump.frame < 0) {
      dump_frame(engine, dump.path);
    }
  }
  shut_down(engine);
  guard.release_instance();

  if (engine.flags.relaunch) {
    if (!platform::start_process(engine.paths.executable_path, options.command_line, error)) {
      std::fprintf(stderr, "morvel: relaunch failed: %s\n", error.c_str());
    }
  }
  // A run that showed an error reports it to whoever started it, too.
  if (engine.errors.dialog_shown) {
    std::fprintf(stderr, "morvel: the game stopped with an error; see %s\n",
                 engine.logs.info_path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace mv
