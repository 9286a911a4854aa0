// The script task record: one per task node of the task tree. It holds where the task is in its
// script and the state of its loops, calls and waits.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/object_tree.h"

namespace mv {

struct Engine;
struct Script;

inline constexpr int kTaskStackDepth = 16;
inline constexpr int kTaskParameterCount = 8;

struct ConditionalLoopLevel {
  int32_t start = 0;  // command index of its LOOP_BEGIN
  int32_t exit = 0;
  int8_t saved_repeat_depth = 0;
};

// Parameters and results of one call level, read by scripts as parameter or result k (1 to 8)
// at index k - 1. RETURN from level c fills the results of level c, which the caller at level
// c - 1 reads.
struct CallLevel {
  int32_t return_index = 0;
  uint16_t return_script = 0;
  int8_t saved_loop_depth = 0;
  int8_t saved_repeat_depth = 0;
  std::array<int64_t, kTaskParameterCount> integer_parameters{};
  std::array<double, kTaskParameterCount> real_parameters{};
  std::array<std::string, kTaskParameterCount> text_parameters;
  std::array<int64_t, kTaskParameterCount> integer_results{};
  std::array<double, kTaskParameterCount> real_results{};
  std::array<std::string, kTaskParameterCount> text_results;
};

// Entry i is counted-loop level i + 1: the innermost open loop of repeat depth r is entry r - 1.
struct CountedLoopLevel {
  int32_t body_start = 0;
  int32_t exit = 0;
  int8_t saved_loop_depth = 0;
  int64_t counter = 0;
  int64_t limit = 0;
};

struct TaskRecord final : NodeRecord {
  uint64_t last_pass = 0;
  uint8_t system_task = 0;  // 1 only for SYSTEM, which cannot be ended
  uint8_t message_wait = 0;
  int8_t loop_depth = 0;
  std::array<ConditionalLoopLevel, kTaskStackDepth> loops{};
  int8_t call_depth = 0;
  std::array<CallLevel, kTaskStackDepth> calls;  // entry c: call level c
  int8_t repeat_depth = 0;
  std::array<CountedLoopLevel, kTaskStackDepth> repeats{};
  std::array<int64_t, kTaskParameterCount> integer_parameters{};
  std::array<double, kTaskParameterCount> real_parameters{};
  std::array<std::string, kTaskParameterCount> text_parameters;
  std::array<uint32_t, 2> message_markers{};
  int32_t message_wait_value = 0;  // carried in the task-state text
  // Two bytes the task-state text carries over unchanged.
  uint8_t state_byte_after_loops = 0;
  uint8_t state_byte_after_repeats = 0;
  uint8_t run_flag_1 = 1;  // the task runs while run_flag_1 & run_flag_2 is nonzero
  uint8_t run_flag_2 = 1;
  int32_t wait_frames = 0;
  uint32_t wait_until = 0;  // millisecond clock value; 0 none
  int32_t command_index = 0;
  const Script* script = nullptr;  // the current script's record, kept for the whole run
  uint16_t script_number = 0;
};

// A fresh record (both run flags 1) attached to the node; null after reporting 100010.
TaskRecord* new_task_record(Engine& engine, Node* node);

}  // namespace mv
