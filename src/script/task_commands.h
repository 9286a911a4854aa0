// The task commands: create, configure, end and query script tasks, and wait.
#pragma once

#include <cstdint>
#include <string_view>

namespace mv {

struct Engine;
struct Node;
struct TaskRecord;

int8_t command_task_set(Engine& engine);  // 76
int8_t command_task_end(Engine& engine);  // 77
int8_t command_task_get(Engine& engine);  // 78
int8_t command_wait(Engine& engine);      // 86

// Restores a task's position and stacks from a task-state text. A text that is not one, or whose
// depths and command indexes do not fit the stacks and scripts, is refused with 900000 and
// changes nothing; an unknown script name reports 102130 after the stacks were replaced.
bool restore_task_state(Engine& engine, TaskRecord& task, std::string_view text);

// A WAIT amount as the task counts it: 1 to 2^31 - 1; anything beyond is the longest wait.
int32_t clamped_wait(int64_t amount);

// Points a task at a script, loading it on first use. False after reporting; the caller stops
// the task.
bool switch_task_script(Engine& engine, TaskRecord& task, uint16_t script_number);

// Ends a task: unlinks its node (the SYSTEM task cannot be ended). Its node and record stay.
void end_task(Node* node);

}  // namespace mv
