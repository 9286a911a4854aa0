// The platform layer the engine calls: one interface per area, owned here, chosen at start.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fonts/font_system.h"
#include "platform/input_device.h"
#include "platform/instance_guard.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/tray.h"
#include "platform/window_system.h"

namespace mv::platform {

struct PlatformOptions {
  bool headless = false;       // --headless: never open a display
  bool real_clock = false;     // headless: the process's own clock instead of the virtual one
  std::string input_script;    // headless: scripted input (docs/keys.md); empty for none
  std::string runtime_folder;  // instance guard files; empty for the user's runtime folder
  bool dialogs_to_stderr = false;  // headless: print every box and dialog on stderr too
  std::optional<WallTime> start_time;  // headless, virtual clock: the calendar time at start
  // The registry's file (user_registry_file() for a game); empty keeps it in memory, for tests.
  std::string registry_file;
};

// Members are destroyed bottom-up: input and windows go before the guard they poll.
struct Platform {
  const char* backend = "";  // "sdl" or "headless"
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Dialogs> dialogs;
  std::unique_ptr<Clipboard> clipboard;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<Registry> registry;
  std::unique_ptr<InstanceGuard> instance;
  std::unique_ptr<WindowSystem> windows;
  std::unique_ptr<InputDevice> input;
  // The tray icon; null where the desktop has none (the headless one only records).
  std::unique_ptr<Tray> tray;
  // Made when the engine builds its font list, from `font_files` (empty: the installed fonts).
  std::unique_ptr<fonts::FontSystem> fonts;
  std::vector<std::string> font_files;
  // Opened by the engine's start-up when sound is enabled; null without a sound device. Goes first:
  // the headless device reads the clock.
  std::unique_ptr<AudioDevice> audio;
};

// Tries the backends in order and keeps the first that starts: SDL (skipped with --headless;
// it fails without a display), then headless. False when none starts (a bad input script);
// `error` then says why, and otherwise what made SDL step aside.
bool make_platform(const PlatformOptions& options, Platform& platform, std::string& error);

}  // namespace mv::platform
