// A script machine ready to run single commands and expressions: a command list describing the
// commands under test, a variable table, a script list and a current task.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "script/builder/expression_builder.h"
#include "script/builder/script_file_builder.h"
#include "script/script_state.h"
#include "script/task.h"
#include "support/game_harness.h"
#include "support/test_engine.h"

namespace mv::test {

// The highest variable number of the fixture's table.
inline constexpr int32_t kFixtureHighestVariable = 1200;
// Ids of the check-kind test command (number 0): a number argument per check kind 0 to 26,
// then a text and a raw argument.
inline constexpr uint8_t kArgsTextId = 27;
inline constexpr uint8_t kArgsRawId = 28;

std::vector<build::CommandSpec> fixture_commands();

using prog::arg;

struct ScriptFixture {
  ScriptFixture();

  // Builds a one-command script, makes it the current task's and runs the command's handler.
  int8_t run(const build::CommandRecord& command);
  // Installs a script from records into slot 0 and points the task at command `index`.
  void load(std::span<const build::CommandRecord> commands, int32_t index = 0);

  Variable& integer_variable(int32_t number, std::vector<int64_t> sizes = {}, int64_t initial = 0);
  Variable& real_variable(int32_t number, std::vector<int64_t> sizes = {}, double initial = 0);
  Variable& text_variable(int32_t number, std::vector<int64_t> sizes = {},
                          std::string_view initial = "");

  // The code of the last report ("" when none since the last clear), and the whole message.
  std::string error_code() const;
  // The message without its location prefix.
  std::string error_body() const;
  const std::string& message() const { return engine.errors.message; }
  void clear_error() { engine.errors.message.clear(); }

  TestEngine t;
  Engine& engine;
  TaskRecord task;
};

}  // namespace mv::test
