// The morvel command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/picture_placement.h"

namespace mv {

struct FrameDump {
  int64_t frame = -1;  // after this many frame ticks (from 1); -1: after the last one
  std::string path;
};

struct RunOptions {
  std::string game_dir;  // empty: the executable's folder
  std::vector<std::string> arguments;  // script-readable, at most 8
  bool headless = false;
  bool real_clock = false;
  bool virtual_clock = false;
  int64_t frames = -1;  // stop after this many frame ticks (at least 1); -1 runs until the game ends
  std::string input_script;
  std::vector<FrameDump> dumps;
  std::string capture_audio;  // headless: write the mixed sound to this WAV file
  int64_t watchdog = -1;  // commands without a yield before a task is stopped; -1 default
  int64_t watchdog_ms = -1;  // real-clock time one frame's commands may take; -1 default
  std::optional<platform::WallTime> start_time;  // the virtual clock's calendar start
  int32_t workers = 0;  // 0: not given
  // How a picture is scaled into a larger window or full screen.
  platform::ScaleMode scale = platform::ScaleMode::Fit;
  bool allow_outside_files = false;
  std::string trace;  // --trace FILE; empty for none
  bool watch = false;  // --watch: restart the game when a source changes
  std::vector<std::string> command_line;  // everything after the program name, for a relaunch
  bool help = false;
  bool version = false;
};

extern const char kUsage[];

// False with `error` saying what is wrong with which argument.
bool parse_command_line(const std::vector<std::string>& args, RunOptions& options,
                        std::string& error);

}  // namespace mv
