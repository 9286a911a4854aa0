// The state of the script machine held by the engine.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "script/arguments.h"
#include "script/command_loop.h"
#include "script/command_table.h"
#include "script/evaluator.h"
#include "script/flow_commands.h"
#include "script/script_files.h"
#include "script/system_variables.h"
#include "script/variables.h"

namespace mv {

struct Node;
struct TaskRecord;

struct ScriptState {
  // The compiled files.
  ScriptConfig config;
  CommandList command_list;
  ScriptList script_list;
  DeclarationTable declarations;
  LabelTable labels;
  int32_t script_data_count = 0;  // the count scripts read as system variable 68

  // Variables 0 to V; numbers below 1000 are system variables.
  std::vector<Variable> variables;
  SystemVariables system;

  EvaluatorState evaluator;
  DecodedArguments arguments;
  CommandTable command_table{};  // filled by the shell

  // The command loop: what handlers and error reports read.
  TaskRecord* current_task = nullptr;
  Node* current_task_node = nullptr;
  int32_t current_command_index = 0;
  uint8_t current_command_number = 0;
  uint8_t current_argument_count = 0;
  int8_t last_result = 0;
  uint64_t commands_run = 0;
  uint8_t corner_bits = 0;
  bool rerun_request = false;
  CommandLoopState loop;
  std::vector<Node*> ended_tasks;  // unlinked this pass, freed once it is over

  FlowState flow;
  std::mt19937 random;  // seeded from the millisecond clock at start-up
};

}  // namespace mv
