// The command loop: every pass, each runnable task of the task tree runs commands until one of
// them yields. Tasks are visited from the last child to the first, so the highest order key runs
// first and, among equal keys, the oldest.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;
struct Node;
struct TaskRecord;

// What the loop needs from subsystems outside the script machine. Null entries mean: no message
// window, the main window always active, the mouse far from every corner.
struct CommandLoopHooks {
  // Advances the task's message output; clears task.message_wait when the message is complete.
  void (*message_step)(Engine& engine, TaskRecord& task) = nullptr;
  bool (*main_window_active)(Engine& engine) = nullptr;
  // Mouse position in screen coordinates and the desktop size, for the corner escape.
  bool (*mouse_on_screen)(Engine& engine, int32_t& x, int32_t& y, int32_t& width,
                          int32_t& height) = nullptr;
};

struct CommandLoopState {
  CommandLoopHooks hooks;
  // A task that runs this many commands in one turn without yielding is stopped with an error
  // naming its script and line (a real game yields every frame); 0 turns the watchdog off.
  // The same count over all of a frame's passes catches a task that asks for another pass
  // forever. With a real clock a frame's commands may also run at most watchdog_ms (0: no time
  // limit; a virtual clock does not move while commands run, so there the count is the limit).
  uint64_t watchdog_commands = 1000000000;
  uint32_t watchdog_ms = 0;
  uint64_t commands_since_yield = 0;
  uint64_t frame_commands = 0;
  uint32_t watch_start_ms = 0;
  uint32_t last_look_ms = 0;  // the clock at the watchdog's last look
};

// Starts the watchdog's count and time for a new frame; called before its first pass.
void start_frame_watch(Engine& engine);

// Runs every runnable task under `group` once for this pass; returns 0.
int run_tasks(Engine& engine, Node* group);

// Calls the handler of `command` for the current task: the plain handler, or while the engine is
// paused, the pause wrapper that holds the command back until the main window is active again.
int8_t dispatch_command(Engine& engine, uint8_t command);

}  // namespace mv
