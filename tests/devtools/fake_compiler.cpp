// Stands in for the script compiler on the link: `fake_compiler MODE mv` hands over what MODE
// says, so tests can make the engine meet a good, a damaged or a refusing compiler.
//   three        three files, the data folder "data/" below the game folder
//   lying-count  announces five files and hands over one
//   huge-size    announces a hand-over of 4 GiB - 1
//   refuses      result 0 (the sources had errors)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "devtools/compiler_link_format.h"
#include "platform/process.h"
#include "platform/shared_memory.h"

using namespace mv;

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[2], "mv") != 0) {
    std::fprintf(stderr, "usage: fake_compiler MODE mv\n");
    return 2;
  }
  const std::string mode = argv[1];
  const int engine = platform::parent_process_id();
  platform::SharedMemory control;
  std::string error;
  if (!control.open(link::block_name(link::kControlName, engine), error)) {
    std::fprintf(stderr, "fake_compiler: %s\n", error.c_str());
    return 2;
  }
  std::span<uint8_t> block = control.bytes();
  std::vector<link::Item> items;
  uint32_t count = 0;
  if (mode == "three" || mode == "lying-count") {
    items.push_back({"cg\\first.txt", {'o', 'n', 'e'}});
    if (mode == "three") {
      items.push_back({"mvbin\\second.dat", {'t', 'w', 'o'}});
      items.push_back({"third.txt", {}});
    }
    count = mode == "three" ? 3 : 5;
  }
  std::vector<uint8_t> bytes = link::write_items(items);
  link::put_u32(block, link::kItemCount, count);
  link::put_u32(block, link::kDataSize,
                mode == "huge-size" ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes.size()));
  link::put_u32(block, link::kCompilerReady, 1);
  while (link::get_u32(block, link::kEngineReady) != 1) {
    if (platform::parent_process_id() != engine) return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  platform::SharedMemory data;
  if (!data.open(link::block_name(link::kDataName, engine), error) ||
      data.bytes().size() < bytes.size()) {
    std::fprintf(stderr, "fake_compiler: %s\n", error.c_str());
    return 2;
  }
  std::memcpy(data.bytes().data(), bytes.data(), bytes.size());
  link::put_folder(block, link::get_folder(block) + "data/");
  link::put_u32(block, link::kResult, mode == "refuses" ? 0 : link::kCompiled);
  return 0;
}
