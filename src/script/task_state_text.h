// The task-state text: a task's position and its loop, call and repeat stacks written as letters
// (four bits a letter, 'a' plus the value, most significant first), so that a script can keep it
// in a text variable or a save file and restore the task later.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/task.h"

namespace mv {

// What a task-state text restores; parameters, waits and run flags are not part of it.
struct TaskState {
  int8_t loop_depth = 0;
  std::array<ConditionalLoopLevel, kTaskStackDepth> loops{};
  uint8_t state_byte_after_loops = 0;
  int8_t call_depth = 0;
  std::array<CallLevel, kTaskStackDepth> calls;  // only the return fields and saved depths
  int8_t repeat_depth = 0;
  std::array<CountedLoopLevel, kTaskStackDepth> repeats{};
  uint8_t state_byte_after_repeats = 0;
  int32_t message_wait_value = 0;
  int32_t command_index = 0;
  std::string source_name;  // at most 262 bytes are kept
};

std::string make_task_state_text(const TaskRecord& task, std::string_view source_name);

// False when the text is not a whole task-state text: it does not begin with the marker, a
// letter is not 'a' to 'p', a depth is beyond the stacks, or it ends early.
bool parse_task_state_text(std::string_view text, TaskState& out);

// Replaces the task's stacks, position and the carried bytes; the script is the caller's.
void apply_task_state(TaskRecord& task, const TaskState& state);

}  // namespace mv
