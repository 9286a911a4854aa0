/*
 * Fills an engine's script tables from file images built in memory, then lets a test place a short
 * script in slot 0 and call a command's handler directly. The constructor parses the
 * configuration, commands, variables and script list, attaches the task and ends with an empty
 * message, so later reports come from the test. run() relies on load() to set the task and the
 * engine's current command fields together; the variable helpers create storage without any
 * command.
 */
#include "script_fixture.h"

#include <gtest/gtest.h>

#include "script/labels.h"
#include "script/script_files.h"
#include "script/variables.h"
#include "core/engine.h"
#include "script/script_state.h"

namespace mv::test {

namespace {

// Codes the script machine raises whose texts come from the game: each shows as
// "CODE:arg:arg:arg:arg:arg" so tests can read the code and the arguments back.
constexpr int32_t kGameTextCodes[] = {
    101000, 101010, 101020, 101030, 101100, 101110, 101140, 101150, 101210, 101220, 101450,
    102000, 105000, 107010, 108010, 108200, 108210, 108220, 120010, 120020, 120110, 120120,
    160010, 900000, 900030, 900050, 900070, 901000, 901020, 901030};

}  // namespace

ScriptFixture::ScriptFixture() : engine(t.engine) {
  // Each text has five slots after the code, so arguments not given still show as empty fields, as
  // in "101110:::::".
  for (int32_t code : kGameTextCodes) {
    engine.errors.table.push_back({code, std::to_string(code) + ":%s:%s:%s:%s:%s"});
  }
  auto commands = fixture_commands();
  const build::ScriptListEntry scripts[] = {{0, "main.txt"}, {1, "sub.txt"}, {2, "third.txt"}};
  build::Configuration config;
  EXPECT_EQ(parse_configuration(engine, build::configuration_file(config)), 0);
  EXPECT_EQ(parse_command_list(engine, build::command_list_file(commands)), 0);
  EXPECT_EQ(parse_variable_table(engine, build::variable_table_file(kFixtureHighestVariable, 7)), 0);
  EXPECT_EQ(parse_script_list(engine, build::script_list_file(scripts)), 0);
  // The engine keeps a pointer to this member, so the fixture must stay where it was constructed.
  engine.script->current_task = &task;
  clear_error();
}

void ScriptFixture::load(std::span<const build::CommandRecord> commands, int32_t index) {
  engine.script->script_list.scripts[0].reset();
  ASSERT_EQ(install_script(engine, 0, build::script_file(commands)), 1) << message();
  task.script = engine.script->script_list.scripts[0].get();
  task.script_number = 0;
  // The task's index is one past the command being run: for index 0 it holds 1, while the engine's
  // current index stays 0.
  task.command_index = index + 1;
  engine.script->current_command_index = index;
  engine.script->current_command_number = task.script->command_number(index);
  engine.script->current_argument_count = task.script->argument_count(index);
}

int8_t ScriptFixture::run(const build::CommandRecord& command) {
  load(std::span(&command, 1));
  CommandHandler handler = engine.script->command_table[command.number].handler;
  // Commands without a handler of their own go to the default one.
  return handler != nullptr ? handler(engine) : default_command_handler(engine);
}

Variable& ScriptFixture::integer_variable(int32_t number, std::vector<int64_t> sizes,
                                          int64_t initial) {
  Variable& v = *find_variable(engine, number);
  EXPECT_EQ(create_integer_storage(engine, v, sizes, initial), 0);
  return v;
}

Variable& ScriptFixture::real_variable(int32_t number, std::vector<int64_t> sizes, double initial) {
  Variable& v = *find_variable(engine, number);
  EXPECT_EQ(create_real_storage(engine, v, sizes, initial), 0);
  return v;
}

Variable& ScriptFixture::text_variable(int32_t number, std::vector<int64_t> sizes,
                                       std::string_view initial) {
  Variable& v = *find_variable(engine, number);
  EXPECT_EQ(create_text_storage(engine, v, sizes, initial), 0);
  return v;
}

std::string ScriptFixture::error_body() const {
  // The game texts have no blank line, so a location prefix ends at the last one.
  const std::string& m = engine.errors.message;
  size_t body = m.rfind("\n\n");
  return body != std::string::npos ? m.substr(body + 2) : m;
}

std::string ScriptFixture::error_code() const {
  std::string body = error_body();
  // Without a colon the whole body is returned, so an empty message gives "".
  return body.substr(0, body.find(':'));
}

}  // namespace mv::test
