/*
 * Turns script sources held in memory into a running game for tests. The compiler reads them
 * through a callback, the compiled files are written to the engine's data folder, and the engine
 * loads them from there. Variables are then read back by their source names, using the compiler's
 * symbol table, so a successful compile has to come before any start or read.
 */
#include "compiled_game.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "catalog/error_catalog.h"
#include "script/script_files.h"
#include "script/script_format.h"
#include "script/variables.h"
#include "shell/script_start.h"
#include "shell/startup.h"

namespace mv::test {

mvcc::CompileResult compile_sources(const Sources& sources, const mvcc::CompileOptions& options) {
  std::vector<std::string> paths;
  // Only the first source is handed over as a root; the compiler gets others when it asks the
  // callback for them by exactly the listed path.
  if (!sources.empty()) paths.push_back(sources.front().first);
  auto read = [&](const std::string& path) -> std::optional<std::string> {
    for (const auto& [name, text] : sources) {
      if (name == path) return text;
    }
    return std::nullopt;
  };
  return mvcc::compile(paths, read, options);
}

bool CompiledGame::compile(const Sources& sources) {
  mvcc::CompileOptions options;
  options.language = catalog::Language::English;
  result = compile_sources(sources, options);
  return result.ok();
}

void CompiledGame::write_files() {
  for (const mvcc::CompiledFile& f : result.files) {
    std::string path = f.name;
    // Compiled names use backslashes, which have to become separators for the folders below.
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string bytes(f.bytes.begin(), f.bytes.end());
    if (f.name == kErrorTextFileName) {
      std::vector<build::ErrorTextEntry> errors;
      for (const catalog::ErrorTextSpec& e : catalog::error_text_specs()) {
        // An entry with code 12 begins with "E12 ", so a test can find the code whatever the
        // wording.
        errors.push_back({e.code, "E" + std::to_string(e.code) + " " + std::string(e.english)});
      }
      build::Bytes tagged = build::error_text_file(errors);
      bytes.assign(tagged.begin(), tagged.end());
    }
    // Into the data folder, which a test may have moved below the scratch folder.
    const std::filesystem::path target = std::filesystem::path(run.engine.paths.data_folder) / path;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

bool CompiledGame::start_up_engine() {
  write_files();
  return start_up(run.engine, {});
}

bool CompiledGame::start() {
  write_files();
  Engine& engine = run.engine;
  // The order matters and the first failure ends it. The configuration script reports success with
  // 0, the other two with true.
  return load_configuration_script(engine) == 0 && create_system_task(engine) &&
         load_game_scripts(engine);
}

bool CompiledGame::compile_and_run(const Sources& sources, int frames) {
  // No frame is run after a failed compile or start.
  if (!compile(sources) || !start()) return false;
  run.run(frames);
  return true;
}

int32_t CompiledGame::number_of(const std::string& variable) const {
  std::optional<int32_t> n = result.symbols.number_of(variable);
  // A misspelt name ends the test here instead of reading some other variable.
  if (!n) throw std::invalid_argument("no variable " + variable);
  return *n;
}

int64_t CompiledGame::integer(const std::string& variable, int64_t element) {
  return read_integer(run.engine, number_of(variable), element);
}

double CompiledGame::real(const std::string& variable, int64_t element) {
  return read_real(run.engine, number_of(variable), element);
}

std::string CompiledGame::text(const std::string& variable, int64_t element) {
  return run.text(number_of(variable), element);
}

const build::Bytes& CompiledGame::file(const std::string& engine_name) const {
  for (const mvcc::CompiledFile& f : result.files) {
    if (f.name == engine_name) return f.bytes;
  }
  throw std::invalid_argument("no compiled file " + engine_name);
}

Sources game(const std::string& declarations, const std::string& body) {
  return {{"main.mvs", declarations + "\n*SYSTEM_START\n" + body + "\nEND\n"}};
}

}  // namespace mv::test
