// Parses arbitrary bytes as a task-state text (scripts keep these in variables and save files)
// and, when they parse, applies them to a task and writes them back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/task.h"
#include "script/task_state_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  mv::TaskState state;
  if (!mv::parse_task_state_text(text, state)) {
    return 0;
  }
  mv::TaskRecord task;
  mv::apply_task_state(task, state);
  mv::TaskState again;
  return mv::parse_task_state_text(mv::make_task_state_text(task, state.source_name), again) ? 0 : 1;
}
