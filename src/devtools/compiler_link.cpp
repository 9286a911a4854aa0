/*
 * Runs the script compiler as a child process and takes its compiled files over through two shared
 * memory blocks. run_compiler_link fills the control block and starts the child, waits for its
 * ready flag, makes the data block in the announced size, raises its own flag and waits for the
 * child to end. Only then are the items read and checked, and the engine's served files, data
 * folder and log path are changed last, so a failed run leaves them as they were. The helpers that
 * report a failure also return the code start-up ends with.
 */
#include "devtools/compiler_link.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/engine.h"
#include "core/logs.h"
#include "devtools/compiler_link_format.h"
#include "devtools/devtools_state.h"
#include "devtools/engine_text.h"
#include "files/files_state.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/shared_memory.h"

namespace mv {

namespace {

namespace fs = std::filesystem;

// MORVELコンパイラを起動できませんでした。
constexpr char kNotStarted[] =
    "MORVEL\x83R\x83\x93\x83p\x83" "C\x83\x89\x82\xF0\x8BN\x93\xAE\x82\xC5\x82\xAB\x82\xDC\x82"
    "\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// MORVELコンパイラとデータ通信が出来ませんでした。
constexpr char kNoExchange[] =
    "MORVEL\x83R\x83\x93\x83p\x83" "C\x83\x89\x82\xC6\x83" "f\x81[\x83^\x92\xCA\x90M\x82\xAA\x8Fo"
    "\x97\x88\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";

// The pause between two looks at the shared flags and the child; the blocks carry no signal to
// wait on.
constexpr auto kPoll = std::chrono::milliseconds(10);

// Without a dialog service nothing is shown, so callers write the log line as well where there are
// details to tell.
void box(Engine& engine, const std::string& text) {
  if (engine.platform.dialogs) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.system_modal = true;
    engine.platform.dialogs->message_box(request);
  }
}

enum class Wait { Done, Ended, TimedOut };

// Polls until `done` holds or the compiler has ended. A compiler past the time limit is stopped
// and reported.
template <typename Done>
Wait wait_for_compiler(Engine& engine, platform::ChildProcess& child, Done done) {
  // The limit is counted afresh for each call, so the hand-shake and the compile each get the full
  // time. The steady clock keeps changes of the system time out of it.
  const auto limit = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(engine.devtools->compiler_timeout_ms);
  std::this_thread::sleep_for(kPoll);
  while (true) {
    // Asked before the child's end: if the flag is up and the child has ended by the same poll,
    // the result is Done.
    if (done()) {
      return Wait::Done;
    }
    if (platform::child_ended(child)) {
      return Wait::Ended;
    }
    if (std::chrono::steady_clock::now() > limit) {
      platform::stop_child(child);
      const std::string text = engine_text("The script compiler " + compiler_program(engine) +
                               " did not finish within " +
                               std::to_string(engine.devtools->compiler_timeout_ms / 1000) +
                               " seconds and was stopped; run it by hand to see where it hangs");
      // The empty category is one that write_info_line keeps. The text goes through "%s" because
      // it holds a path, where a '%' would otherwise be read as a format directive.
      write_info_line(engine, "", "%s", text.c_str());
      box(engine, text);
      return Wait::TimedOut;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

// A compiler that does not keep to the link's rules: said in the log and a box, and the compiler
// is stopped.
std::string rebuild_advice(const Engine& engine) {
  return "rebuild the compiler at " + compiler_program(engine) + " from this engine's mvcc";
}

// Returns 1 so that callers can pass it straight on. It is also reached before the child is
// started and after it has ended, so stop_child has to accept both states.
int refuse(Engine& engine, platform::ChildProcess& child, const std::string& what,
           const std::string& advice) {
  platform::stop_child(child);
  const std::string text = engine_text(what + "; start-up stopped: " + advice);
  write_info_line(engine, "", "%s", text.c_str());
  box(engine, text);
  return 1;
}

// The particular error goes to the log only; the box shows the fixed message.
int no_exchange(Engine& engine, platform::ChildProcess& child, const std::string& error) {
  platform::stop_child(child);
  write_info_line(engine, "", "compiler link: %s", engine_text(error).c_str());
  box(engine, kNoExchange);
  return -1;
}

std::string with_slash(std::string folder) {
  if (folder.empty() || folder.back() != '/') {
    folder += '/';
  }
  return folder;
}

}  // namespace

std::string compiler_program(const Engine& engine) {
  return (fs::path(engine.paths.executable_folder) / "system" / "MVCom" / "MVCom").string();
}

int run_compiler_link(Engine& engine) {
  const std::string program = compiler_program(engine);
  std::error_code ec;
  // The error_code form does not throw: a path that cannot be examined counts as no compiler.
  if (!fs::is_regular_file(program, ec)) {
    return 0;  // the game runs from the compiled files already in its folder
  }
  platform::ChildProcess child;
  const int self = platform::process_id();
  std::string error;
  platform::SharedMemory control;
  if (!control.create(link::block_name(link::kControlName, self), link::kControlSize, error)) {
    return no_exchange(engine, child, error);
  }
  std::span<uint8_t> block = control.bytes();
  // Version and folder are written before the child starts, so they are there at its first look.
  link::put_u32(block, link::kVersion, link::kInterfaceVersion);
  if (!link::put_folder(block, engine.paths.executable_folder)) {
    return refuse(engine, child, "The game folder's path is too long for the compiler link",
                  "move the game to a shorter path");
  }
  if (!platform::start_child(program, {"mv"}, child, error)) {
    write_info_line(engine, "", "compiler link: %s", engine_text(error).c_str());
    box(engine, kNotStarted);
    return 1;
  }
  if (wait_for_compiler(engine, child, [&] {
        return link::get_u32(block, link::kCompilerReady) == 1;
      }) != Wait::Done) {
    return 1;  // it ended without handing anything over
  }
  std::atomic_thread_fence(std::memory_order_acquire);  // the count and size came before ready
  // Both values are copied once, so the size that is checked is the size that is allocated,
  // whatever the child writes to the control block later.
  const uint32_t count = link::get_u32(block, link::kItemCount);
  uint32_t size = link::get_u32(block, link::kDataSize);
  if (size == 0) {
    size = link::kEmptyDataSize;
  }
  // Checked before the block is made, so an absurd size never becomes an allocation. Exactly 256
  // MiB still passes.
  if (size > link::kDataSizeLimit) {
    return refuse(engine, child,
                  "The compiler announced a hand-over of " + std::to_string(size) +
                      " bytes, more than the " + std::to_string(link::kDataSizeLimit) +
                      " bytes the engine takes",
                  rebuild_advice(engine));
  }
  platform::SharedMemory data;
  if (!data.create(link::block_name(link::kDataName, self), size, error)) {
    return no_exchange(engine, child, error);
  }
  // The data block has to exist before the flag goes up, since the flag tells the compiler that it
  // may open it. The fence keeps earlier writes ahead of the flag.
  std::atomic_thread_fence(std::memory_order_release);
  link::put_u32(block, link::kEngineReady, 1);
  // The condition never holds, so the wait ends only with the child or the time limit. The child's
  // end is the sign that the data block is complete.
  if (wait_for_compiler(engine, child, [] { return false; }) != Wait::Ended) {
    return 1;
  }
  // read_items copies names and bytes, so the items outlive the shared block. With a count of 0
  // nothing is read and the list stays empty.
  std::vector<link::Item> items;
  if (count > 0 && !link::read_items(data.bytes(), count, items, error)) {
    return refuse(engine, child, "The compiler's hand-over is damaged: " + error,
                  rebuild_advice(engine));
  }
  const uint32_t result = link::get_u32(block, link::kResult);
  // The same field carried the executable's folder to the compiler; if the compiler leaves it
  // alone, that folder becomes the data folder.
  const std::string folder = link::get_folder(block);
  // Ends start-up without a log line or box from this side.
  if (result != link::kCompiled) {
    return 1;
  }
  if (!fs::is_directory(folder, ec)) {
    return refuse(engine, child,
                  "The compiler named the data folder '" + folder + "', which does not exist",
                  rebuild_advice(engine));
  }
  // The new items replace the whole list. Names and data are moved, not copied, as a hand-over can
  // be large.
  std::vector<CompilerItem>& served = engine.files->compiler_items;
  served.clear();
  for (link::Item& item : items) {
    served.push_back({std::move(item.name), std::move(item.data)});
  }
  // File names are appended directly to this folder, as in the next line, so it has to end in '/'.
  engine.paths.data_folder = with_slash(folder);
  engine.logs.info_path = engine.paths.data_folder + "info.txt";
  return 0;
}

}  // namespace mv
