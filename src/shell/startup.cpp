#include "shell/startup.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "common/sjis.h"
#include "common/version.h"
#include "core/logs.h"
#include "devtools/compiler_link.h"
#include "devtools/environment_report.h"
#include "files/engine_settings.h"
#include "files/files_state.h"
#include "files/pack_index.h"
#include "graphics/direct3d_device.h"
#include "graphics/compositor_start.h"
#include "graphics/display_object.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "core/errors.h"
#include "script/script_files.h"
#include "script/system_variables.h"
#include "core/engine.h"
#include "shell/presentation_hooks.h"
#include "graphics/text_start.h"
#include "shell/script_start.h"
#include "shell/shell_variables.h"
#include "shell/timer_commands.h"
#include "ui/input.h"
#include "ui/ui_hooks.h"
#include "ui/cursor.h"
#include "ui/menu_attach.h"
#include "ui/menu_tray.h"
#include "ui/full_screen.h"
#include "ui/window_records.h"
#include "shell/shell_state.h"
#include "sound/movie_playback.h"
#include "sound/sound_startup.h"
#include "sound/sound_thread.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrLicence = 100000;

// エラー
const char kErrorCaption[] = "\x83G\x83\x89\x81[";
// 画面サイズが対応していません。
const char kScreenTooSmall[] =
    "\x89\xE6\x96\xCA\x83T\x83" "C\x83Y\x82\xAA\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC"
    "\x82\xB9\x82\xF1\x81" "B";
// ウィンドウが生成できませんでした。
const char kNoWindow[] =
    "\x83" "E\x83" "B\x83\x93\x83h\x83" "E\x82\xAA\x90\xB6\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9"
    "\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";

// Windows95/NT3.5/NT4 では起動できません。
const char kOldSystem[] =
    "Windows95/NT3.5/NT4 \x82\xC5\x82\xCD\x8BN\x93\xAE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";

void error_box(Engine& engine, const char* text) {
  platform::MessageBoxRequest box;
  box.caption = kErrorCaption;
  box.text = text;
  box.icon = platform::BoxIcon::Error;
  box.system_modal = true;
  engine.platform.dialogs->message_box(box);
}

uint32_t now_ms(Engine& engine) { return engine.platform.clock->now_ms(); }

// One step of start-up; false ends start-up with failure (after the step has reported).
struct Step {
  const char* name;
  bool (*run)(Engine& engine, const StartOptions& options);
};

bool copy_arguments(Engine& engine, const StartOptions& options) {
  for (size_t i = 0; i < engine.shell->arguments.size(); i++) {
    engine.shell->arguments[i] = i < options.arguments.size() ? options.arguments[i] : "";
  }
  engine.shell->argument_count =
      static_cast<int32_t>(std::min(options.arguments.size(), engine.shell->arguments.size()));
  return true;
}

bool read_settings(Engine& engine, const StartOptions&) {
  read_engine_settings(engine);
  return true;
}

bool probe_system(Engine& engine, const StartOptions& options) {
  ShellState& shell = *engine.shell;
  shell.processor_count = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  // The command line's limit, else the player's settings, else two.
  const int32_t wanted = options.worker_setting > 0        ? options.worker_setting
                         : engine.settings->worker_limit > 0 ? engine.settings->worker_limit
                                                             : 2;
  shell.worker_count = std::min(wanted, shell.processor_count);
  if (engine.platform.windows) {
    shell.desktop = engine.platform.windows->desktop();
    if (shell.desktop.refresh_rate < 60) {
      shell.desktop.refresh_rate = -1;
    }
  }
  return true;
}

// The settings program: ours beside the engine (where it is installed), else one the game ships
// in its folder. Headless runs record the start instead of opening a window.
void start_settings_program(Engine& engine) {
  struct Candidate {
    std::filesystem::path program;
    std::vector<std::string> arguments;
  };
  std::string game = engine.paths.executable_folder;
  if (game.size() > 1 && game.back() == '/') game.pop_back();
  const std::filesystem::path engine_folder =
      std::filesystem::path(engine.paths.executable_path).parent_path();
  const std::filesystem::path game_folder(engine.paths.executable_folder);
  std::vector<Candidate> candidates;
  if (!engine.paths.executable_path.empty()) {
    candidates.push_back({engine_folder / "morvel-settings", {game}});
  }
  candidates.push_back({game_folder / "morvel-settings", {game}});
  for (const char* name : {"KONFIGA", "KONFIGA.exe", "konfiga"}) {
    candidates.push_back({game_folder / name, {"/mvcfg"}});
  }
  std::error_code ec;
  for (const Candidate& c : candidates) {
    if (!std::filesystem::is_regular_file(c.program, ec)) continue;
    std::string error;
    if (!engine.platform.shell->run(c.program.string(), c.arguments, false, error)) {
      write_info_line(engine, "", "the settings program %s did not start: %s",
                      c.program.string().c_str(), error.c_str());
      return;
    }
    write_info_line(engine, "", "started the settings program %s for %s",
                    c.program.string().c_str(), game.c_str());
    engine.shell->stopped_on_purpose = true;
    return;
  }
  platform::MessageBoxRequest box;
  box.caption = "MORVEL";
  box.text = "The settings program morvel-settings is neither beside the engine (" +
             engine_folder.string() + ") nor in the game folder (" + game +
             "). Install it with the engine, or start the game without /mvcfg.";
  engine.platform.dialogs->message_box(box);
}

// "/mvcfg" starts the settings program instead of the game; "/info" shows the licence notice.
bool command_line_switches(Engine& engine, const StartOptions&) {
  const std::string& first = engine.shell->arguments[0];
  if (sjis_equal_ignore_case(first, "/mvcfg")) {
    start_settings_program(engine);
    return false;
  }
  if (sjis_equal_ignore_case(first, "/info")) {
    engine.errors.dialog_title = "License Information";
    report(engine, kErrLicence, 1, {kVersion});
    engine.shell->stopped_on_purpose = true;
    return false;
  }
  return true;
}

bool register_packs(Engine& engine, const StartOptions&) { return build_pack_index(engine) == 0; }

// Development layout only: a game whose configuration script is packed ships compiled.
bool compiler_link(Engine& engine, const StartOptions&) {
  return engine.files->packed_settings || run_compiler_link(engine) == 0;
}

bool probe_data_folder_step(Engine& engine, const StartOptions&) {
  probe_data_folder(engine);
  return true;
}

bool shared_tables(Engine& engine, const StartOptions&) {
  engine.script->random.seed(now_ms(engine));
  install_timer_hooks(engine);
  install_shell_variables(engine);
  start_text(engine);
  return true;
}

bool configuration_script(Engine& engine, const StartOptions&) {
  return load_configuration_script(engine) == 0;
}

bool screen_size(Engine& engine, const StartOptions&) {
  ScriptConfig& config = engine.script->config;
  const platform::DesktopInfo& desktop = engine.shell->desktop;
  if (engine.paths.screen_saver_mode && desktop.width > 0 && desktop.height > 0) {
    // A screen saver covers the whole desktop, whatever size the game was made for.
    config.screen_width = desktop.width;
    config.screen_height = desktop.height;
  }
  if (config.screen_width == 0 && config.screen_height == 0) {
    config.screen_width = desktop.width > 0 ? desktop.width : 640;
    config.screen_height = desktop.height > 0 ? desktop.height : 480;
  }
  if (desktop.width > 0 && (desktop.width < config.screen_width ||
                            desktop.height < config.screen_height)) {
    write_info_line(engine, "",
                    "the game's screen of %dx%d does not fit the desktop of %dx%d; use a larger "
                    "display or a smaller screen size in the game's configuration",
                    config.screen_width, config.screen_height, desktop.width, desktop.height);
    error_box(engine, kScreenTooSmall);
    return false;
  }
  engine.shell->fits_desktop =
      desktop.width == config.screen_width && desktop.height == config.screen_height;
  return true;
}

// The records themselves come with the engine; this connects them to the script machine, the
// input system variables and the platform's windows.
bool window_records(Engine& engine, const StartOptions&) {
  install_ui_hooks(engine);
  connect_presentation(engine);
  return true;
}

// Operating-system codes 1 to 19 are the systems the engine never ran on.
bool operating_system_check(Engine& engine, const StartOptions&) {
  if (engine.shell->os_code >= 1 && engine.shell->os_code <= 19) {
    error_box(engine, kOldSystem);
    return false;
  }
  return true;
}

// Hides and shows the cursor once, so that the platform's cursor and the engine's agree.
bool resync_cursor(Engine& engine, const StartOptions&) {
  request_cursor_hide(engine);
  apply_cursor_action(engine);
  request_cursor_show(engine);
  apply_cursor_action(engine);
  return true;
}

bool main_window(Engine& engine, const StartOptions&) {
  const ScriptConfig& config = engine.script->config;
  if (!create_main_window(engine, config.caption, config.screen_width, config.screen_height,
                          false, config.resizable_frame != 0)) {
    error_box(engine, kNoWindow);
    return false;
  }
  return true;
}

bool reset_frame_counters(Engine& engine, const StartOptions&) {
  restart_frame_counting(engine.frame_clock, now_ms(engine));
  return true;
}

bool menu_bar(Engine& engine, const StartOptions&) { return register_menu_bar(engine); }

bool full_screen_switching(Engine& engine, const StartOptions&) {
  prepare_full_screen(engine);
  return true;
}

bool tree_roots(Engine& engine, const StartOptions&) {
  const ScriptConfig& config = engine.script->config;
  return create_system_task(engine) &&
         create_display_roots(engine, config.screen_width, config.screen_height);
}

bool count_joysticks(Engine& engine, const StartOptions&) {
  count_input_devices(engine);
  return true;
}

bool start_time(Engine& engine, const StartOptions&) {
  engine.frame_clock.frame_time = 0;
  record_start_time(engine);
  return true;
}

bool compiled_scripts(Engine& engine, const StartOptions&) {
  if (!load_game_scripts(engine)) {
    request_close(engine);
    return false;
  }
  return true;
}

bool blend_routines(Engine& engine, const StartOptions&) { return make_blend_tables(engine); }

bool compositor_workers(Engine& engine, const StartOptions&) {
  return start_compositor_workers(engine, engine.shell->worker_count);
}

bool sound_device(Engine& engine, const StartOptions& options) {
  sound::open_sound_device(engine, options.capture_audio);
  return true;
}

bool midi_plugin(Engine& engine, const StartOptions&) {
  sound::load_midi(engine);
  return true;
}

bool sound_thread(Engine& engine, const StartOptions&) {
  sound::start_sound_thread(engine);
  return true;
}

bool keep_alive_sound(Engine& engine, const StartOptions&) {
  sound::create_keep_alive_sound(engine);
  return true;
}

bool show_main_window(Engine& engine, const StartOptions&) {
  if ((engine.script->config.initial_show & 0xFF) == 1) {
    show_window(engine, 0, true);
  }
  return true;
}

// A game as large as the desktop starts in full screen. The display is given time to settle
// after its mode changed.
bool enter_full_screen_at_start(Engine& engine, const StartOptions&) {
  constexpr uint32_t kModeSettleMs = 1500;
  if (engine.shell->fits_desktop && set_full_screen(engine, 1) == 1) {
    show_window(engine, 0, true);
    engine.platform.clock->sleep_ms(kModeSettleMs);
  }
  return true;
}

// The Direct3D renderer of the texture objects, when the settings ask for it (word 11).
bool direct3d(Engine& engine, const StartOptions&) {
  return engine.settings->direct3d_and_report == 0 || init_direct3d(engine) == 0;
}

bool script_timers(Engine& engine, const StartOptions&) {
  reset_script_timers(engine.frame_clock, now_ms(engine));
  return true;
}

// The settings ask for it in the mode that renders texture objects (word 11).
bool environment_report(Engine& engine, const StartOptions&) {
  if (engine.settings->direct3d_and_report == 1) {
    const ShellState& shell = *engine.shell;
    write_environment_report(engine, {shell.os_code, shell.worker_count, shell.desktop},
                             platform::probe_environment(engine.platform));
  }
  return true;
}

// The order of start-up. The pack reader's name tables are compile-time constants and this
// platform has no common controls to initialise, so neither needs a step. The frame tick always
// runs on the main thread (a game's tick-thread setting is accepted and changes nothing), so no
// tick thread is started.
const Step kSteps[] = {
    {"arguments", copy_arguments},
    {"engine settings", read_settings},
    {"blend routines", blend_routines},
    {"system probe", probe_system},
    {"operating system check", operating_system_check},
    {"command-line switches", command_line_switches},
    {"pack archives", register_packs},
    {"compiler link", compiler_link},
    {"shared tables", shared_tables},
    {"write probe", probe_data_folder_step},
    {"window records", window_records},
    {"configuration script", configuration_script},
    {"screen size", screen_size},
    {"main window", main_window},
    {"cursor", resync_cursor},
    {"frame counters", reset_frame_counters},
    {"full screen", full_screen_switching},
    {"menu bar", menu_bar},
    {"object tree", tree_roots},
    {"sound device", sound_device},
    {"joysticks", count_joysticks},
    {"start time", start_time},
    {"midi plug-in", midi_plugin},
    {"environment report", environment_report},
    {"compiled scripts", compiled_scripts},
    {"compositor workers", compositor_workers},
    {"sound thread", sound_thread},
    {"keep-alive sound", keep_alive_sound},
    {"show main window", show_main_window},
    {"enter full screen", enter_full_screen_at_start},
    {"script timers", script_timers},
    {"direct3d", direct3d},
};

}  // namespace

bool start_up(Engine& engine, const StartOptions& options) {
  for (const Step& step : kSteps) {
    engine.shell->startup_steps.push_back(step.name);
    // A step that halted the engine (a failing initial value, say) has failed, whatever it
    // returned: a halted engine runs no frame, so going on would leave a run that never ends.
    const bool ok = step.run == nullptr || step.run(engine, options);
    if (!ok || engine.flags.halted) {
      engine.shell->failed_step = step.name;
      write_info_line(engine, "", "start-up stopped at: %s", step.name);
      return false;
    }
  }
  return true;
}

void shut_down(Engine& engine) {
  engine.flags.halted = true;
  release_direct3d(engine);
  sound::stop_sound_thread(engine);
  stop_compositor(engine);
  release_movie(engine);
  sound::release_sound_device(engine);
  remove_tray_icon(engine);
  set_full_screen(engine, 0);
  destroy_windows(engine);
  show_cursor_now(engine);
}

void request_close(Engine& engine) {
  engine.flags.halted = true;
  close_main_window(engine);
}

}  // namespace mv
