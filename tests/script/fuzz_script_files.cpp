// Feeds arbitrary bytes to the loaders of the compiled script files. The first byte picks the
// file; a compiled script is then run command by command through argument decoding and the
// variable commands, so the argument records and bytecode of a damaged file are exercised too.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/headless/headless.h"
#include "script/arguments.h"
#include "script/labels.h"
#include "script/script_files.h"
#include "script/task.h"
#include "core/engine.h"
#include "shell/engine_states.h"
#include "script_fixture.h"
#include "script/script_state.h"

namespace {

using Parser = int (*)(mv::Engine&, std::span<const uint8_t>);

// The position here is what the first input byte selects, so reordering or inserting entries
// changes the meaning of inputs already saved.
constexpr Parser kParsers[] = {
    mv::parse_configuration, mv::parse_error_texts,  mv::parse_command_list,
    mv::parse_variable_table, mv::parse_script_list, mv::parse_declarations,
    mv::parse_labels,
};

// Loads well-formed tables, so that the compiled script is the only part that comes from the
// input.
void prepare_script_machine(mv::Engine& engine) {
  using namespace mv;
  auto commands = test::fixture_commands();
  const build::ScriptListEntry scripts[] = {{0, "fuzz.txt"}};
  const build::LabelSpec labels[] = {{"A", 0, 0, 0, 0}, {"B", 1, 0, 0, 0}};
  parse_configuration(engine, build::configuration_file({}));
  parse_command_list(engine, build::command_list_file(commands));
  parse_variable_table(engine, build::variable_table_file(1100, 0));
  parse_script_list(engine, build::script_list_file(scripts));
  parse_labels(engine, build::label_file(labels));
}

void run_commands(mv::Engine& engine) {
  using namespace mv;
  // Lives on this stack frame, which is why current_task is reset to null before returning.
  TaskRecord task;
  task.script = engine.script->script_list.scripts[0].get();
  engine.script->current_task = &task;
  // The cap keeps one input with a huge command count from taking too long.
  for (int32_t i = 0; i < task.script->command_count && i < 256; i++) {
    // Set from the loop counter on each pass, so commands run in file order even if a handler
    // moves the index.
    engine.script->current_command_index = i;
    engine.script->current_command_number = task.script->command_number(i);
    // The number comes from the input and has to be checked against the table size before it is
    // used as an index.
    CommandHandler handler = engine.script->current_command_number < kCommandSlots
                                 ? engine.script->command_table[engine.script->current_command_number].handler
                                 : nullptr;
    if (handler != nullptr) {
      handler(engine);
    } else {
      decode_arguments(engine);
    }
  }
  engine.script->current_task = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  mv::Engine engine;
  mv::make_engine_states(engine);
  engine.platform = mv::platform::make_headless_platform();
  std::span<const uint8_t> bytes(data + 1, size - 1);
  // Seven parsers give a remainder of 0 to 7: 0 to 6 pick a parser and 7 the compiled script, so a
  // first byte of 15 runs commands.
  size_t choice = data[0] % (std::size(kParsers) + 1);
  if (choice < std::size(kParsers)) {
    kParsers[choice](engine, bytes);
    return 0;
  }
  prepare_script_machine(engine);
  // Any result but 1 means script 0 was not loaded, and run_commands would have nothing to run.
  if (mv::install_script(engine, 0, bytes) == 1) {
    run_commands(engine);
  }
  return 0;
}
