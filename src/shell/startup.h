// Start-up and shutdown: every subsystem brought up in a fixed order, and torn down in reverse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

struct Engine;

struct StartOptions {
  std::vector<std::string> arguments;  // the script-readable arguments (at most 8 are kept)
  int32_t worker_setting = 0;          // the most compositor workers to use; 0: not given
  std::string capture_audio;           // headless: the mixed sound is written here as WAV
};

// Runs the start-up sequence. False after a failing step has reported; the caller then shuts
// down as after a normal run.
bool start_up(Engine& engine, const StartOptions& options);

// Stops what start-up started, in reverse order. Safe after a failed start-up.
void shut_down(Engine& engine);

// Stops the engine at the end of this frame and closes the main window.
void request_close(Engine& engine);

}  // namespace mv
