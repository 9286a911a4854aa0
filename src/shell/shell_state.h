// What the runtime shell keeps for the rest of the engine: the script-readable arguments, the
// system probe, the record of start-up, and the frame tick's own state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace mv {

inline constexpr int kScriptArgumentCount = 8;

struct ShellState {
  std::array<std::string, kScriptArgumentCount> arguments;  // missing ones are empty
  int32_t argument_count = 0;                                // how many were given, at most 8
  std::vector<std::string> startup_steps;  // the steps start-up ran, in order
  std::string failed_step;                 // the step that ended start-up; empty if none
  bool stopped_on_purpose = false;  // start-up ended as asked (/info, /mvcfg with its program)
  int32_t os_code = 255;                   // not a Windows build number: "any other"
  int32_t processor_count = 1;
  int32_t worker_count = 1;
  platform::DesktopInfo desktop;
  bool fits_desktop = false;  // the configured screen size equals the desktop's
  bool skip_next_draw = false;
  uint64_t frames_run = 0;
};

}  // namespace mv
