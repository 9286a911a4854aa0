#include "shell/run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/appended_archive.h"
#include "graphics/display_object.h"
#include "graphics/present.h"
#include "platform/headless/frame_png.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "core/engine.h"
#include "core/logs.h"
#include "devtools/compiler_link.h"
#include "devtools/source_watch.h"
#include "shell/command_line.h"
#include "shell/frame_tick.h"
#include "shell/game_folder.h"
#include "shell/screen_saver_switches.h"
#include "shell/startup.h"
#include "ui/menu_draw.h"
#include "ui/input.h"
#include "ui/window_records.h"
#include "ui/window_procedure.h"
#include "shell/engine_states.h"
#include "shell/shell_state.h"
#include "script/command_loop.h"
#include "script/script_state.h"

namespace mv {

namespace {

// How long a game runs on a machine without a display when no frame count is given.
constexpr int64_t kHeadlessDefaultFrames = 300;
constexpr char kHeadlessDefaultDump[] = "morvel-last-frame.png";
// What one frame's commands may take on a real clock before the watchdog stops them.
constexpr uint32_t kWatchdogDefaultMs = 5000;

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
  if (!ec && std::filesystem::exists(absolute, ec) && !std::filesystem::is_directory(absolute, ec)) {
    // Appended piece by piece: GCC 12 at -O3 takes "'" + text for an overlapping copy.
    error = "'";
    error += game.string();
    error += "' is a file, not a folder; give morvel the folder of the game";
    if (game.extension() == ".mvs") {
      error += " (compile the script first: mvcc -o mygame ";
      error += game.string();
      error += ", then morvel mygame)";
    }
    return false;
  }
  if (ec || !std::filesystem::is_directory(absolute, ec)) {
    error = "the game folder '" + game.string() + "' does not exist";
    return false;
  }
  std::filesystem::directory_iterator listing(absolute, ec);
  if (ec) {
    error = "the game folder '" + game.string() + "' cannot be read (" + ec.message() +
            "); check its permissions";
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
  // What the window shows: the game's picture with any menu over it.
  platform::FrameView frame = presented_frame(engine, 0);
  if (frame.pixels != nullptr) {
    frame = frame_with_menus(engine, 0, frame);
  }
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

// The dumps asked for and what became of them.
struct DumpResults {
  std::vector<bool> done;  // per dump: written or failed
  bool failed = false;
};

void write_dumps(Engine& engine, const std::vector<FrameDump>& dumps, int64_t frame,
                 DumpResults& results) {
  for (size_t i = 0; i < dumps.size(); i++) {
    if (dumps[i].frame == frame && !results.done[i]) {
      results.done[i] = true;
      results.failed = !dump_frame(engine, dumps[i].path) || results.failed;
    }
  }
}

// A frame asked for that never came is the caller's mistake: say so rather than leave no file.
void report_missed_dumps(Engine& engine, const std::vector<FrameDump>& dumps,
                         DumpResults& results) {
  for (size_t i = 0; i < dumps.size(); i++) {
    if (!results.done[i]) {
      std::fprintf(stderr,
                   "morvel: frame %lld never ran (the run ended after %llu frames); nothing "
                   "was written to %s\n",
                   static_cast<long long>(dumps[i].frame),
                   static_cast<unsigned long long>(engine.shell->frames_run),
                   dumps[i].path.c_str());
      results.failed = true;
    }
  }
}

// With `watch`, a changed source ends the loop and sets `restart`.
void main_loop(Engine& engine, const std::vector<FrameDump>& dumps, int64_t frames,
               DumpResults& results, SourceWatch* watch, bool& restart) {
  // What arrived during start-up (the window's activation, input for frame 0) counts for the
  // first frame.
  if (!pump_window_events(engine)) {
    engine.flags.running = false;
  }
  while (engine.flags.running) {
    if (watch != nullptr && sources_changed(*watch)) {
      restart = true;
      return;
    }
    if (engine.flags.halted) {
      // Halted outside a frame (by the window procedure, a dialog, the sound thread): no frame
      // runs again, so the run ends here as it does when a frame halts.
      request_close(engine);
    } else {
      poll_input(engine);
      if (frame_tick(engine)) {
        request_close(engine);
      }
      write_dumps(engine, dumps, static_cast<int64_t>(engine.shell->frames_run), results);
      if (frames >= 0 && engine.shell->frames_run >= static_cast<uint64_t>(frames)) {
        engine.flags.running = false;
      }
    }
    if (!pump_window_events(engine)) {
      engine.flags.running = false;
    }
  }
}

// One copy of a game runs in a window: a second start raises the first one's window and leaves.
// The key names the executable and the game folder. False when this start must end (status 0).
bool claim_single_instance(Engine& engine) {
  platform::InstanceGuard& guard = *engine.platform.instance;
  platform::LockResult startup = guard.take_startup_guard();
  if (startup != platform::LockResult::Taken) {
    std::fprintf(stderr, "morvel: %s; starting without the single-instance check\n",
                 startup == platform::LockResult::Unavailable
                     ? guard.error().c_str()
                     : "another start kept the start-up check busy for too long");
    return true;
  }
  const std::string key = engine.paths.executable_path + "\n" + engine.paths.executable_folder;
  platform::LockResult instance = guard.claim_instance(key);
  guard.release_startup_guard();
  if (instance == platform::LockResult::HeldElsewhere) {
    std::fprintf(stderr, "morvel: %s is already running; its window was brought to the front\n",
                 engine.paths.executable_folder.c_str());
    return false;
  }
  if (instance == platform::LockResult::Unavailable) {
    std::fprintf(stderr, "morvel: %s; starting without the single-instance check\n",
                 guard.error().c_str());
  }
  return true;
}

// The exit status: 0 after END, the player closing the game, or a start-up that did as it was
// asked; 1 after an error report, a failed start-up step or a frame dump that failed.
int exit_status(Engine& engine, bool started, bool dumps_failed) {
  int status = dumps_failed ? 1 : 0;
  if (engine.shell->stopped_on_purpose) {
    return status;
  }
  const ErrorState& errors = engine.errors;
  if (errors.report_count > 0) {
    // A game that went on after its reports did not stop with them: say how many there were.
    std::string what = "the game stopped with an error";
    if (!errors.halting_report) {
      what = "the game reported " + std::to_string(errors.report_count) +
             (errors.report_count == 1 ? " error" : " errors");
    }
    if (errors.logged) {
      std::fprintf(stderr, "morvel: %s; see %s\n", what.c_str(), engine.logs.info_path.c_str());
    } else {
      std::fprintf(stderr, "morvel: %s (shown above); %s could not be written\n", what.c_str(),
                   engine.logs.info_path.c_str());
    }
    return 1;
  }
  if (!started) {
    std::fprintf(stderr, "morvel: start-up stopped at '%s'; see %s\n",
                 engine.shell->failed_step.c_str(), engine.logs.info_path.c_str());
    return 1;
  }
  return status;
}

// A start that failed waits, with --watch, for the author to change a source; false when a stop
// signal came first.
bool wait_for_change(SourceWatch& watch) {
  std::fprintf(stderr, "morvel: waiting for a change to the game's sources (--watch)\n");
  while (!sources_changed(watch)) {
    if (platform::stop_signal_count() > 0) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// One life of the game, from the engine's making to its shutdown. `restart` says that --watch
// saw a source change and the game should start again.
int run_once(const RunOptions& options, bool& restart) {
  Engine engine;
  make_engine_states(engine);
  platform::PlatformOptions platform_options;
  platform_options.headless = options.headless;
  platform_options.real_clock = options.real_clock;
  platform_options.input_script = options.input_script;
  platform_options.dialogs_to_stderr = true;
  platform_options.start_time = options.start_time;
  // Headless runs too, so that a script reads the same values with and without a window.
  platform_options.registry_file = platform::user_registry_file();
  std::string error;
  // A folder that is not there is said before anything about the display.
  if (!set_paths(engine, options, error)) {
    std::fprintf(stderr, "morvel: %s\n", error.c_str());
    return 1;
  }
  if (!platform::make_platform(platform_options, engine.platform, error)) {
    std::fprintf(stderr, "morvel: %s\n", error.c_str());
    return 1;
  }
  const bool headless = std::string(engine.platform.backend) == "headless";
  const bool fell_back = !options.headless && headless;
  if (fell_back) {
    std::fprintf(stderr, "morvel: %s; running headless\n",
                 error.empty() ? "no display" : error.c_str());
  }
  if (!headless && !options.input_script.empty()) {
    std::fprintf(stderr, "morvel: --input feeds the headless backend only; add --headless\n");
    return 2;
  }
  if (options.watch && !std::filesystem::is_regular_file(compiler_program(engine))) {
    std::fprintf(stderr,
                 "morvel: --watch recompiles through the game's compiler, and %s is not there; "
                 "put (or link) mvcc there\n",
                 compiler_program(engine).c_str());
    return 2;
  }
  SourceWatch watch = watch_sources(engine.paths.executable_folder);
  // Headless runs show nothing to raise and share nothing: any number may run at once.
  if (!headless && !claim_single_instance(engine)) {
    return 0;
  }

  detect_appended_archive(engine);
  if (engine.paths.screen_saver_mode) {
    int status = 0;
    if (handle_screen_saver_switches(engine, options.arguments, options.frames, status)) {
      return status;
    }
  }
  if (!engine.paths.appended_archive_in_use) {
    const GameFolderLook look = look_at_game_folder(engine.paths.executable_folder);
    if (!look.compiled && options.game_dir.empty()) {
      // Started with no game where no game lies (the build tree, say): how to name one.
      std::string folder = engine.paths.executable_folder;
      folder.pop_back();  // the '/' every folder path ends with
      std::fprintf(stderr, "morvel: no game in %s, the executable's folder\n%s", folder.c_str(),
                   kUsage);
      return 2;
    }
    if (!look.compiled) {
      std::fprintf(stderr, "morvel: %s\n",
                   no_compiled_game_hint(options.game_dir, look).c_str());
    }
  }
  engine.paths.allow_outside_files = options.allow_outside_files;
  if (!options.trace.empty() && !open_trace_log(engine, options.trace, error)) {
    std::fprintf(stderr, "morvel: %s\n", error.c_str());
    return 1;
  }
  CommandLoopState& loop = engine.script->loop;
  if (options.watchdog >= 0) {
    loop.watchdog_commands = static_cast<uint64_t>(options.watchdog);
  }
  // Only a real clock moves while commands run.
  if (!headless || options.real_clock) {
    loop.watchdog_ms = options.watchdog_ms >= 0
                           ? static_cast<uint32_t>(std::min<int64_t>(options.watchdog_ms, 1 << 30))
                           : kWatchdogDefaultMs;
  }
  if (engine.platform.windows) {
    engine.platform.windows->set_scale_mode(options.scale);
  }
  StartOptions start;
  start.arguments = options.arguments;
  start.worker_setting = options.workers;
  start.capture_audio = options.capture_audio;
  int64_t frames = options.frames;
  if (fell_back && frames < 0) {
    frames = kHeadlessDefaultFrames;
  }
  std::vector<FrameDump> dumps = options.dumps;
  if (fell_back && dumps.empty()) {
    dumps.push_back({-1, kHeadlessDefaultDump});
  }
  DumpResults results;
  results.done.assign(dumps.size(), false);
  const bool started = start_up(engine, start);
  if (started) {
    main_loop(engine, dumps, frames, results, options.watch ? &watch : nullptr, restart);
    write_dumps(engine, dumps, -1, results);
    report_missed_dumps(engine, dumps, results);
  }
  shut_down(engine);
  engine.platform.instance->release_instance();
  if (options.watch && !started) {
    const int status = exit_status(engine, started, results.failed);  // says why it stopped
    if (!wait_for_change(watch)) {
      return status;
    }
    restart = true;
  }
  if (restart) {
    return 0;
  }
  if (platform::stop_signal_count() > 0) {
    std::fprintf(stderr, "morvel: %s closed the game\n", platform::last_stop_signal_name());
  }

  if (engine.flags.relaunch) {
    if (!platform::start_process(engine.paths.executable_path, options.command_line, error)) {
      std::fprintf(stderr, "morvel: relaunch failed: %s\n", error.c_str());
    }
  }
  return exit_status(engine, started, results.failed);
}

}  // namespace

int run_engine(const RunOptions& options) {
  std::string error;
  if (!platform::install_stop_signals(error)) {
    std::fprintf(stderr, "morvel: %s; SIGTERM, SIGINT and SIGHUP end the game without its "
                 "shutdown\n", error.c_str());
  }
  while (true) {
    bool restart = false;
    const int status = run_once(options, restart);
    if (!restart) {
      return status;
    }
    std::fprintf(stderr, "morvel: a source of the game changed; starting it again\n");
  }
}

}  // namespace mv
