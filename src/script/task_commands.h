// The task commands: create, configure, end and query script tasks, and wait.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;
struct Node;
struct TaskRecord;

int8_t command_task_set(Engine& engine);  // 76
int8_t command_task_end(Engine& engine);  // 77
int8_t command_task_get(Engine& engine);  // 78
int8_t command_wait(Engine& engine);      // 86

// Points a task at a script, loading it on first use. False after reporting; the caller stops
// the task.
bool switch_task_script(Engine& engine, TaskRecord& task, uint16_t script_number);

// Ends a task: unlinks its node (the SYSTEM task cannot be ended). Its node and record stay.
void end_task(Node* node);

}  // namespace mv
