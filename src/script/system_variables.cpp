/*
 * Answers scripts' reads and writes of the numbered system variables, each addressed by a number n
 * and an index k. A number or text read tries the variable's hook first, then values stored by
 * earlier writes, then what is computed here from the clock, the current task and engine state.
 * Writes must pass a writable list before they reach a hook, an engine field or the stored values.
 * Hooks, stored values and the start time live in the script state, so engine.script must be set
 * first.
 */
#include "script/system_variables.h"


#include "core/errors.h"
#include "files/engine_settings.h"
#include "files/native_path.h"
#include "platform/durable_file.h"
#include "script/task.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv {

namespace {

constexpr int32_t kErrNotWritable = 101150;
constexpr int32_t kErrIndexOutOfRange = 107010;

constexpr double kPi = 3.14159265358979323846;

bool in(int32_t n, int32_t low, int32_t high) { return n >= low && n <= high; }

// Day of the week, 0 Sunday, for a Gregorian date.
int weekday(int year, int month, int day) {
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 1 || month > 12) {
    return 0;
  }
  // January and February count with the year before, so that a leap day shifts only the dates
  // after it.
  if (month < 3) {
    year -= 1;
  }
  // For year 2000, month 3, day 1: 2000 + 500 - 20 + 5 + 2 + 1 = 2488, and 2488 % 7 = 3,
  // Wednesday.
  int w = (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
  return w < 0 ? w + 7 : w;
}

int64_t date_part(const platform::WallTime& t, int64_t part) {
  switch (part) {
    case 0: return t.year;
    case 1: return t.month;
    case 2: return t.day;
    case 3: return weekday(t.year, t.month, t.day);
    case 4: return t.hour;
    case 5: return t.minute;
    case 6: return t.second;
    case 7: return t.millisecond;
    default: return 0;
  }
}

uint32_t now_ms(Engine& engine) {
  return engine.platform.clock ? engine.platform.clock->now_ms() : 0;
}

// Parameter k (1 to 8) of an array, 0-based inside.
template <typename T>
const T* parameter(const std::array<T, kTaskParameterCount>& values, int64_t k) {
  return k >= 1 && k <= kTaskParameterCount ? &values[static_cast<size_t>(k - 1)] : nullptr;
}

// Offset 0 is the task's current call level, offset 1 the next deeper one, from which the result
// variables 38 to 40 are read. With no task, or a level outside the fixed stack, the result is
// null and the variable reads 0 or empty.
const CallLevel* call_level(const TaskRecord* task, int depth_offset) {
  if (task == nullptr) {
    return nullptr;
  }
  int level = task->call_depth + depth_offset;
  return level >= 0 && level < kTaskStackDepth ? &task->calls[static_cast<size_t>(level)] : nullptr;
}

// The numbers the script machine computes itself; owners' variables read 0 until hooked.
int64_t builtin_number(Engine& engine, int32_t n, int64_t k) {
  const ScriptState& s = *engine.script;
  const TaskRecord* task = s.current_task;
  switch (n) {
    case 0: {
      // Indexes 8 to 15 take from the recorded start time the parts that 0 to 7 take from the
      // present: k = 12 becomes part 4, the hour.
      if (k >= 8 && k < 16) {
        return date_part(s.system.start_time, k - 8);
      }
      platform::WallTime t = engine.platform.clock ? engine.platform.clock->wall_time()
                                                   : platform::WallTime{};
      return date_part(t, k);
    }
    case 1:
      // Without the frame clock's timers, a timer counts from the start.
      return k == 0 ? now_ms(engine)
                    : (k >= 1 && k <= 4 ? static_cast<uint32_t>(now_ms(engine) - s.system.start_ms)
                                        : 0);
    case 9: return engine.settings != nullptr && engine.settings->data_folder_read_only ? 1 : 0;
    case 11: return debug_enabled(s.config) ? 1 : 0;
    case 32:
      // repeat_depth is a count, so the innermost open repeat sits at repeat_depth - 1; outside a
      // repeat the variable reads 0.
      return task != nullptr && task->repeat_depth > 0 && task->repeat_depth <= kTaskStackDepth
                 ? task->repeats[static_cast<size_t>(task->repeat_depth - 1)].counter
                 : 0;
    case 33: return 999;
    case 34: {
      const CallLevel* level = call_level(task, 0);
      const int64_t* v = level ? parameter(level->integer_parameters, k) : nullptr;
      return v ? *v : 0;
    }
    case 38: {
      const CallLevel* level = call_level(task, 1);
      const int64_t* v = level ? parameter(level->integer_results, k) : nullptr;
      return v ? *v : 0;
    }
    case 42: {
      const int64_t* v = task ? parameter(task->integer_parameters, k) : nullptr;
      return v ? *v : 0;
    }
    case 58: return kScriptDataVersion;
    case 68: return s.script_data_count;
    case 70: return engine.trees.task.root != nullptr ? engine.trees.task.root->child_count : 0;
    default:
      if (in(n, 485, 488)) {
        // At k = 0 the four variables give 256 to 259, and each step of k adds 36: n = 486 with k
        // = 2 gives 486 + 72 - 229 = 329.
        return n + 36 * k - 229;
      }
      return 0;
  }
}

void builtin_text(Engine& engine, int32_t n, int64_t k, std::string& out) {
  const ScriptState& s = *engine.script;
  const TaskRecord* task = s.current_task;
  out.clear();
  switch (n) {
    case 36: {
      const CallLevel* level = call_level(task, 0);
      const std::string* v = level ? parameter(level->text_parameters, k) : nullptr;
      if (v) out = *v;
      return;
    }
    case 40: {
      const CallLevel* level = call_level(task, 1);
      const std::string* v = level ? parameter(level->text_results, k) : nullptr;
      if (v) out = *v;
      return;
    }
    case 44: {
      const std::string* v = task ? parameter(task->text_parameters, k) : nullptr;
      if (v) out = *v;
      return;
    }
    case 53: out = script_folder_text(engine.paths.executable_folder); return;
    case 54: out = script_folder_text(engine.paths.data_folder); return;
    case 55: out = "save\\"; return;
    case 69:
      if (s.current_task_node != nullptr) out = s.current_task_node->name;
      return;
    case 71:
      // Only the low byte of k counts: 65 and 321 both give "A", while 0 and 256 leave the text
      // empty instead of holding a zero character.
      if ((k & 0xFF) != 0) out.assign(1, static_cast<char>(k & 0xFF));
      return;
    case 72: out = engine.trees.display.current_group; return;
    case 75: out = engine.trees.menu.current_group; return;
    default: return;
  }
}

double builtin_real(Engine& engine, int32_t n, int64_t k) {
  const TaskRecord* task = engine.script->current_task;
  switch (n) {
    case 10: return kPi;
    case 35: {
      const CallLevel* level = call_level(task, 0);
      const double* v = level ? parameter(level->real_parameters, k) : nullptr;
      return v ? *v : 0;
    }
    case 39: {
      const CallLevel* level = call_level(task, 1);
      const double* v = level ? parameter(level->real_results, k) : nullptr;
      return v ? *v : 0;
    }
    case 43: {
      const double* v = task ? parameter(task->real_parameters, k) : nullptr;
      return v ? *v : 0;
    }
    default: return 0;
  }
}

const SystemVariableHook* hook_of(Engine& engine, int32_t n) {
  return in(n, 0, kSystemVariableCount - 1) ? &engine.script->system.hooks[static_cast<size_t>(n)]
                                            : nullptr;
}

}  // namespace

// Must agree with the switches of builtin_real and builtin_text, since a number handled there but
// not listed here counts as an integer.
uint8_t system_variable_type(int32_t n) {
  switch (n) {
    case 10: case 35: case 39: case 43:
      return kTypeReal;
    case 12: case 14: case 36: case 40: case 44: case 53: case 54: case 55: case 56: case 57:
    case 66: case 67: case 69: case 71: case 72: case 75:
      return kTypeText;
    default:
      return kTypeInteger;
  }
}

// Without a read hook these numbers are answered from written_numbers and never reach
// builtin_number, so a number computed there must stay off this list. 351 is left out between the
// two ranges.
bool system_number_writable(int32_t n) {
  return n == 15 || in(n, 63, 65) || n == 76 || n == 87 || n == 88 || in(n, 89, 350) ||
         in(n, 352, 356);
}

bool system_text_writable(int32_t n) { return n == 66 || n == 67 || n == 72 || n == 75; }

// Sets the base for variable 0 at k = 8 to 15 and variable 1 at k = 1 to 4, so it has to run
// before scripts read those. Without a clock both fields keep their earlier values.
void record_start_time(Engine& engine) {
  SystemVariables& sys = engine.script->system;
  if (engine.platform.clock) {
    sys.start_time = engine.platform.clock->wall_time();
    sys.start_ms = engine.platform.clock->now_ms();
  }
}

int64_t read_system_number(Engine& engine, int32_t n, int64_t k) {
  const SystemVariableHook* hook = hook_of(engine, n);
  if (hook != nullptr && hook->read_number != nullptr) {
    return hook->read_number(engine, n, k);
  }
  if (system_number_writable(n)) {
    const auto& written = engine.script->system.written_numbers;
    auto it = written.find({n, k});
    return it != written.end() ? it->second : 0;
  }
  return builtin_number(engine, n, k);
}

// Real variables are computed directly; no hook is consulted for them.
double read_system_real(Engine& engine, int32_t n, int64_t k) { return builtin_real(engine, n, k); }

// The result points into one buffer shared by all text reads, so a caller must copy the text
// before the next read replaces it. Null means that the read failed, not that the text is empty.
const std::string* read_system_text(Engine& engine, int32_t n, int64_t k) {
  SystemVariables& sys = engine.script->system;
  const SystemVariableHook* hook = hook_of(engine, n);
  if (hook != nullptr && hook->read_text != nullptr) {
    sys.text_value.clear();
    return hook->read_text(engine, n, k, sys.text_value) ? &sys.text_value : nullptr;
  }
  if (n == 14) {
    // The file list is the system commands' (SYSTEM 21); without them it is empty.
    report_in_script(engine, kErrIndexOutOfRange, 1);
    return nullptr;
  }
  if (n == 66 || n == 67) {
    auto it = sys.written_texts.find({n, k});
    sys.text_value = it != sys.written_texts.end() ? it->second : std::string();
    return &sys.text_value;
  }
  builtin_text(engine, n, k, sys.text_value);
  return &sys.text_value;
}

int write_system_number(Engine& engine, int32_t n, int64_t k, int64_t value) {
  if (!system_number_writable(n)) {
    report_in_script(engine, kErrNotWritable, 1);
    return -1;
  }
  // The pointer is used without a null test, which relies on kSystemVariableCount being above 356,
  // the highest writable number.
  const SystemVariableHook* hook = hook_of(engine, n);
  if (hook->write_number != nullptr) {
    // A hooked write bypasses written_numbers, so a variable with a write hook needs a read hook
    // as well for its value to be read back.
    hook->write_number(engine, n, k, value);
  } else {
    engine.script->system.written_numbers[{n, k}] = value;
  }
  return 0;
}

int write_system_text(Engine& engine, int32_t n, int64_t k, std::string_view text) {
  if (!system_text_writable(n)) {
    report_in_script(engine, kErrNotWritable, 1);
    return -1;
  }
  const SystemVariableHook* hook = hook_of(engine, n);
  if (hook->write_text != nullptr) {
    hook->write_text(engine, n, k, text);
  } else if (n == 72) {
    engine.trees.display.current_group = std::string(text);
  } else if (n == 75) {
    engine.trees.menu.current_group = std::string(text);
  } else {
    engine.script->system.written_texts[{n, k}] = std::string(text);
  }
  return 0;
}

}  // namespace mv
