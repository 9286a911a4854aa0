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

// A sort key after an assignment: set gives the value as it is, add its sum; the results of
// subtract, multiply and divide that are 0 or below become 1 (tasks and menu entries).
int64_t computed_key(int64_t base, uint8_t op, int64_t v);

// A WAIT amount as the task counts it: 1 to 2^31 - 1; anything beyond is the longest wait.
int32_t clamped_wait(int64_t amount);

// Points a task at a script, loading it on first use. False after reporting; the caller stops
// the task.
bool switch_task_script(Engine& engine, TaskRecord& task, uint16_t script_number);

// Ends a task: unlinks its node (the SYSTEM task cannot be ended; an ended one stays ended).
// Its node and record stay until the pass is over, since the walk and the current-task
// references may still point at them.
void end_task(Engine& engine, Node* node);

// Frees the tasks ended since the last call, with any nodes made under them; called once no pass
// is under way.
void reclaim_ended_tasks(Engine& engine);

}  // namespace mv
