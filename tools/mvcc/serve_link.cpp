/*
 * Compiles the game folder's sources for an engine that started this process, and hands over the
 * result through two shared memory blocks. The control block carries the version, folder, sizes
 * and flags; the data block carries the compiled files. The order is fixed: sizes are published,
 * the compiler's ready flag is raised, the engine's ready flag is awaited, and then the data is
 * copied and the result set.
 */
#include "serve_link.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "compiler.h"
#include "devtools/compiler_link_format.h"
#include "files/pack_writer.h"
#include "platform/process.h"
#include "platform/shared_memory.h"

namespace mv::mvcc {

namespace {

namespace fs = std::filesystem;

// The engine waits for the compiler; the compiler gives up on an engine gone silent.
constexpr auto kEngineTimeout = std::chrono::seconds(60);

// The game's sources: every .mvs file directly in its folder, in name order.
std::vector<std::string> game_sources(const fs::path& folder) {
  // If the folder cannot be opened the list stays empty, which the caller reports as having no
  // sources. Sorting makes the compile order independent of the order the directory yields.
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (e.is_regular_file(ec) && e.path().extension() == ".mvs") {
      names.push_back(e.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string relative_path(const std::string& engine_name) {
  std::string out = engine_name;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace

int serve_compiler_link(std::ostream& err) {
  // The parent's process id names both shared blocks. It is read again while waiting, because a
  // changed id means that the engine has gone.
  const int engine = platform::parent_process_id();
  platform::SharedMemory control;
  std::string error;
  if (!control.open(link::block_name(link::kControlName, engine), error) ||
      control.bytes().size() < link::kControlSize) {
    err << "mvcc: error: 'mv' is the engine's own start of its compiler, and no engine waits for "
           "it (" << error << "); give mvcc the source files instead\n";
    return 2;
  }
  std::span<uint8_t> block = control.bytes();
  if (link::get_u32(block, link::kVersion) != link::kInterfaceVersion) {
    err << "mvcc: error: the engine speaks link version " << link::get_u32(block, link::kVersion)
        << ", this compiler " << link::kInterfaceVersion << "; use the mvcc built with the engine\n";
    return 2;
  }
  const fs::path folder = link::get_folder(block);
  const std::vector<std::string> sources = game_sources(folder);
  std::vector<link::Item> items;
  // Stays false for an empty folder or faulty sources. The handshake still goes ahead in those
  // cases, so that a waiting engine receives a result of 0.
  bool compiled = false;
  if (sources.empty()) {
    err << "mvcc: error: no .mvs source files in the game folder " << folder.string() << "\n";
  } else {
    // Relative names, so that the engine's error dialog opens them below the game folder.
    CompileResult result = compile(sources, [&](const std::string& path) {
      return read_source_file((folder / path).string());
    });
    err << result.diagnostics.text();
    compiled = result.ok();
    for (const CompiledFile& f : result.files) {
      items.push_back({canonical_pack_name(relative_path(f.name)), f.bytes});
    }
  }
  const std::vector<uint8_t> bytes = link::write_items(items);
  if (bytes.size() > link::kDataSizeLimit) {
    err << "mvcc: error: the compiled game is larger than the link carries; pack it instead\n";
    return 1;
  }
  link::put_u32(block, link::kItemCount, static_cast<uint32_t>(items.size()));
  link::put_u32(block, link::kDataSize, static_cast<uint32_t>(bytes.size()));
  std::atomic_thread_fence(std::memory_order_release);  // the engine reads them once ready
  link::put_u32(block, link::kCompilerReady, 1);

  const auto limit = std::chrono::steady_clock::now() + kEngineTimeout;
  while (link::get_u32(block, link::kEngineReady) != 1) {
    if (platform::parent_process_id() != engine || std::chrono::steady_clock::now() > limit) {
      err << "mvcc: error: the engine stopped answering on the compiler link\n";
      return 2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Pairs with the ready flag just read. The data block is opened after that flag, and it must
  // hold at least the size announced above.
  std::atomic_thread_fence(std::memory_order_acquire);
  platform::SharedMemory data;
  if (!data.open(link::block_name(link::kDataName, engine), error) ||
      data.bytes().size() < bytes.size()) {
    err << "mvcc: error: cannot fill the engine's data block: " << error << "\n";
    return 2;
  }
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!bytes.empty()) {
    std::memcpy(data.bytes().data(), bytes.data(), bytes.size());
  }
  link::put_folder(block, folder.string());
  link::put_u32(block, link::kResult, compiled ? link::kCompiled : 0);
  return compiled ? 0 : 1;
}

}  // namespace mv::mvcc
