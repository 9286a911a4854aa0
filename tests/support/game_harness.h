// Runs compiled programs on a fresh engine with no window: a test describes the scripts, labels
// and declarations, the harness writes the compiled files into a scratch data folder with the
// builder library, starts the script machine the way start-up does, and runs frames' command
// passes on the virtual clock.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "script/builder/expression_builder.h"
#include "script/builder/script_file_builder.h"
#include "support/test_engine.h"

namespace mv::test {

struct GameProgram {
  std::vector<std::vector<build::CommandRecord>> scripts;  // script n at index n
  std::vector<build::LabelSpec> labels;
  std::vector<build::DeclarationSpec> declarations;
  int32_t highest_variable = 1100;
  build::Configuration config;
};

// Writes the compiled files of `program` into the engine's data folder. Each error text starts
// with "E<code>" so that tests can tell which error was reported.
void write_game(TestEngine& t, const GameProgram& program);

struct GameRun {
  TestEngine t;
  Engine& engine = t.engine;

  // Writes the program and starts the script machine; false when start-up reported a failure.
  bool start(const GameProgram& program);
  // Runs up to `frames` frames' command passes, advancing the virtual clock a frame's time after
  // each; returns false once the engine halted.
  bool run(int frames, uint32_t frame_ms = 16);

  int64_t integer(int32_t variable, int64_t element = 0);
  std::string text(int32_t variable, int64_t element = 0);
  // True when the last report's message begins with "E<code>" (after any location prefix).
  bool reported(int32_t code) const;
};

// Small helpers to write programs by hand.
namespace prog {

build::Expression number(int64_t v);
build::Expression text(std::string_view v);
build::Expression variable(uint16_t number);
// One element of a one-dimensional array variable, the index given as an expression.
build::Expression element(uint16_t number, const build::Expression& index);

build::ArgumentRecord arg(uint8_t id, const build::Expression& e, uint8_t selector = 1,
                          uint8_t op = 0);
// A flow-control record that carries a command index in its length field.
build::ArgumentRecord target(uint8_t id, int32_t command_index);

build::CommandRecord command(uint8_t number, std::vector<build::ArgumentRecord> arguments = {});
// ASSIGN target op= value (op 0 set, 1 add, ...).
build::CommandRecord assign(const build::Expression& target, const build::Expression& value,
                            uint8_t op = 0);
build::CommandRecord wait_frames(int64_t frames);
build::CommandRecord end();
// GOTO "SYSTEM_START".
build::CommandRecord go_to_start();

}  // namespace prog

}  // namespace mv::test
