/*
 * Turns a GameProgram into the compiled files the engine loads and drives the engine through them.
 * GameRun::start writes every file before loading any, then loads the configuration, creates the
 * system task and loads the scripts; run repeats the command passes under a watchdog thread. The
 * readers fetch variables and the last error message from the same engine, and reported relies on
 * the tag write_game puts in front of each error text. The prog helpers wrap expression bytes in
 * argument records and those in command records.
 */
#include "support/game_harness.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "catalog/command_catalog.h"
#include "mvcc/output_files.h"
#include "catalog/error_catalog.h"
#include "script/script_files.h"
#include "script/script_format.h"
#include "script/variables.h"
#include "shell/script_start.h"

namespace mv::test {

namespace {

// Longer than any run a test makes, even under the sanitizers.
constexpr std::chrono::seconds kRunLimit{120};

// Ends the test program when a run outlives kRunLimit: an engine that spins inside a frame or
// between frames fails the test at once instead of holding it until CTest's timeout.
class RunWatchdog {
 public:
  explicit RunWatchdog(int frames) : thread_([this, frames] { watch(frames); }) {}
  ~RunWatchdog() {
    {
      // done_ changes under the lock so that the watching thread cannot miss it between testing
      // the flag and going to sleep. The join is required as well: destroying a thread that is
      // still joinable ends the program.
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }
  RunWatchdog(const RunWatchdog&) = delete;
  RunWatchdog& operator=(const RunWatchdog&) = delete;

 private:
  void watch(int frames) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns the value of done_ when the time is up, so early wake-ups do not matter and the
    // branch is taken only if the run has not finished after 120 s. Aborting ends the whole
    // process, since a spinning thread cannot be stopped from outside.
    if (!woken_.wait_for(lock, kRunLimit, [this] { return done_; })) {
      std::fprintf(stderr, "game harness: a run of %d frames still runs after %lld s; the engine "
                   "spins\n", frames, static_cast<long long>(kRunLimit.count()));
      std::abort();
    }
  }

  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  // Must stay the last member: members are initialized in declaration order, and the thread uses
  // the mutex, the condition and done_ as soon as it starts.
  std::thread thread_;
};

}  // namespace

void write_game(TestEngine& t, const GameProgram& program) {
  auto put = [&](std::string_view name, const build::Bytes& bytes) {
    std::string path(name);
    // File names may contain backslashes as separators; the scratch folder needs forward slashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    t.write_file(path, std::string(bytes.begin(), bytes.end()));
  };
  std::vector<build::ErrorTextEntry> errors;
  for (const catalog::ErrorTextSpec& e : catalog::error_text_specs()) {
    errors.push_back({e.code, "E" + std::to_string(e.code) + " " +
                                  std::string(e.text(catalog::Language::English))});
  }
  std::vector<build::ScriptListEntry> list;
  for (size_t n = 0; n < program.scripts.size(); n++) {
    // A script's number is its index in program.scripts, and the list entry and the file name must
    // both use it. The text in the entry is only a made-up source name.
    list.push_back({static_cast<int32_t>(n), "script" + std::to_string(n) + ".mvs"});
    put(script_file_name(static_cast<int32_t>(n)), build::script_file(program.scripts[n]));
  }
  std::vector<build::CommandSpec> commands = mvcc::catalog_commands();
  put(kConfigurationFileName, build::configuration_file(program.config));
  put(kErrorTextFileName, build::error_text_file(errors));
  put(kCommandListFileName, build::command_list_file(commands));
  put(kVariableTableFileName, build::variable_table_file(program.highest_variable, 0));
  put(kScriptListFileName, build::script_list_file(list));
  put(kDeclarationFileName, build::declaration_file(program.declarations));
  put(kLabelFileName, build::label_file(program.labels));
}

bool GameRun::start(const GameProgram& program) {
  write_game(t, program);
  // Each step runs only if the one before it succeeded. The configuration loader signals success
  // with 0, the other two with true.
  return load_configuration_script(engine) == 0 && create_system_task(engine) &&
         load_game_scripts(engine);
}

bool GameRun::run(int frames, uint32_t frame_ms) {
  const RunWatchdog watchdog(frames);
  for (int i = 0; i < frames; i++) {
    // A true result from the passes ends the run at once, and the clock is not advanced for that
    // frame.
    if (engine.flags.halted || run_command_passes(engine)) {
      return false;
    }
    t.clock->advance(frame_ms);
  }
  return !engine.flags.halted;
}

int64_t GameRun::integer(int32_t variable, int64_t element) {
  return read_integer(engine, variable, element);
}

std::string GameRun::text(int32_t variable, int64_t element) {
  const std::string* s = read_text(engine, variable, element);
  // A variable that cannot be read as text gives an empty string, the same as an empty variable.
  return s != nullptr ? *s : std::string();
}

bool GameRun::reported(int32_t code) const {
  const std::string& m = engine.errors.message;
  std::string tag = "E" + std::to_string(code);
  size_t at = m.find(tag);
  // The tag counts only at the start of the message or of a line, so a mention in the middle of a
  // line does not match.
  return at != std::string::npos && (at == 0 || m[at - 1] == '\n');
}

namespace prog {

build::Expression number(int64_t v) { return build::Expression().integer(v); }
build::Expression text(std::string_view v) { return build::Expression().text(v); }
build::Expression variable(uint16_t number) { return build::Expression().variable(number); }

build::Expression element(uint16_t number, const build::Expression& index) {
  build::Expression out;
  out.open_array(number);
  // Copy the index's instructions: an opcode, a 16-bit operand length, the operand.
  const std::vector<uint8_t>& b = index.bytes();
  // The operand length is stored low byte first. An instruction with a 4-byte operand takes 7
  // bytes, so the next one starts at i + 7; the loop ends when no full 3-byte header is left.
  for (size_t i = 0; i + 3 <= b.size();) {
    size_t length = static_cast<size_t>(b[i + 1] | (b[i + 2] << 8));
    out.instruction(b[i], std::span<const uint8_t>(b).subspan(i + 3, length));
    i += 3 + length;
  }
  out.close_array();
  return out;
}

build::ArgumentRecord arg(uint8_t id, const build::Expression& e, uint8_t selector, uint8_t op) {
  build::ArgumentRecord r;
  r.id = id;
  r.selector = selector;
  r.operator_kind = op;
  r.expression = e.bytes();
  return r;
}

build::ArgumentRecord target(uint8_t id, int32_t command_index) {
  build::ArgumentRecord r;
  r.id = id;
  r.length_field = command_index;
  return r;
}

build::CommandRecord command(uint8_t number, std::vector<build::ArgumentRecord> arguments) {
  return {number, std::move(arguments), 0};
}

build::CommandRecord assign(const build::Expression& target_expression,
                            const build::Expression& value, uint8_t op) {
  return command(39, {arg(0, target_expression, 1, op), arg(1, value)});
}

build::CommandRecord wait_frames(int64_t frames) { return command(86, {arg(0, number(frames))}); }

build::CommandRecord end() { return command(12); }

build::CommandRecord go_to_start() { return command(28, {arg(0, text("SYSTEM_START"), 3)}); }

}  // namespace prog

}  // namespace mv::test
