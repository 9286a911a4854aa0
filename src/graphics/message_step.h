// The command loop's message step (installed as its hook at start-up).
#pragma once

namespace mv {

struct Engine;
struct TaskRecord;

// Advances the message window's output for a task waiting for its message, and clears the
// task's message wait once the message is complete (at once in mode 0).
void message_step(Engine& engine, TaskRecord& task);

}  // namespace mv
