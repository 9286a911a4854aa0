// Compiles script sources held in memory with mvcc and runs the result on a fresh headless
// engine, so that tests read back what the compiled program did.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mvcc/compiler.h"
#include "support/game_harness.h"

namespace mv::test {

// Sources by path; the first one listed is the game's first script.
using Sources = std::vector<std::pair<std::string, std::string>>;

mvcc::CompileResult compile_sources(const Sources& sources, const mvcc::CompileOptions& options = {});

struct CompiledGame {
  mvcc::CompileResult result;
  GameRun run;

  // Compiles; false when the compiler reported an error (see messages()).
  bool compile(const Sources& sources);
  // Writes the compiled files into the engine's data folder and starts the script machine.
  // Error texts are replaced by "E<code> ..." so that GameRun::reported() works.
  bool start();
  // Writes the compiled files and runs the engine's whole start-up (main window, object tree,
  // full screen...); frames then run with frame_tick.
  bool start_up_engine();
  // compile() and start(), then up to `frames` frames.
  bool compile_and_run(const Sources& sources, int frames = 1);

  std::string messages() const { return result.diagnostics.text(); }
  int32_t number_of(const std::string& variable) const;
  int64_t integer(const std::string& variable, int64_t element = 0);
  double real(const std::string& variable, int64_t element = 0);
  std::string text(const std::string& variable, int64_t element = 0);
  const build::Bytes& file(const std::string& engine_name) const;

 private:
  void write_files();
};

// A one-file game: `body` follows the declarations and *SYSTEM_START, and END is appended.
Sources game(const std::string& declarations, const std::string& body);

}  // namespace mv::test
