// The blocks the engine and the script compiler share at start-up in development layout: a
// control block the engine makes, and a data block of the size the compiler announces that
// carries the compiled files. Header-only: the compiler links no engine code above the files.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_reader.h"

namespace mv::link {

inline constexpr std::string_view kControlName = "MORVELCompilerFileMapObject";
inline constexpr std::string_view kDataName = "MORVELCompilerFileMapObject2";
inline constexpr size_t kControlSize = 512;

// Offsets in the control block; every field a u32, little-endian.
inline constexpr size_t kCompilerReady = 0;
inline constexpr size_t kEngineReady = 4;
inline constexpr size_t kResult = 12;
inline constexpr size_t kItemCount = 16;
inline constexpr size_t kDataSize = 20;
inline constexpr size_t kVersion = 128;
inline constexpr size_t kFolder = 132;  // zero-terminated, to the end of the block

inline constexpr uint32_t kInterfaceVersion = 300;
inline constexpr uint32_t kCompiled = 1;  // the result that lets the engine start
inline constexpr uint32_t kEmptyDataSize = 16;  // what a data size of 0 stands for
// Larger hand-overs are refused: no game's compiled scripts come near it.
inline constexpr uint32_t kDataSizeLimit = 256u * 1024 * 1024;

// The blocks of one engine process: several engines (and their compilers) may run at once, so
// each engine's blocks carry its process id; the compiler, its child, knows it as its parent.
inline std::string block_name(std::string_view base, int engine_process) {
  return std::string(base) + "-" + std::to_string(engine_process);
}

inline uint32_t get_u32(std::span<const uint8_t> block, size_t at) {
  ByteReader r(block);
  r.seek(at);
  uint32_t v = r.u32();
  return r.ok() ? v : 0;
}

inline void put_u32(std::span<uint8_t> block, size_t at, uint32_t v) {
  if (at + 4 <= block.size()) {
    for (int i = 0; i < 4; i++) {
      block[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
  }
}

// The folder text at kFolder, up to its zero or the block's end.
inline std::string get_folder(std::span<const uint8_t> block) {
  if (block.size() <= kFolder) return "";
  const auto* p = reinterpret_cast<const char*>(block.data() + kFolder);
  return std::string(p, strnlen(p, block.size() - kFolder));
}

// Writes it zero-terminated; false when it does not fit.
inline bool put_folder(std::span<uint8_t> block, std::string_view folder) {
  if (block.size() <= kFolder || folder.size() + 1 > block.size() - kFolder ||
      folder.find('\0') != std::string_view::npos) {
    return false;
  }
  std::memcpy(block.data() + kFolder, folder.data(), folder.size());
  block[kFolder + folder.size()] = 0;
  return true;
}

struct Item {
  std::string name;  // canonical file name
  std::vector<uint8_t> data;
};

// The data block's bytes for these items: per item the name's length with its zero, the name,
// the data size and the data.
inline std::vector<uint8_t> write_items(const std::vector<Item>& items) {
  std::vector<uint8_t> out;
  auto u32 = [&](size_t v) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  for (const Item& item : items) {
    u32(item.name.size() + 1);
    out.insert(out.end(), item.name.begin(), item.name.end());
    out.push_back(0);
    u32(item.data.size());
    out.insert(out.end(), item.data.begin(), item.data.end());
  }
  return out;
}

// Walks `count` items of a data block. False with `error` when the block is shorter than its
// items say, a name is empty or not zero-terminated where its length ends.
inline bool read_items(std::span<const uint8_t> block, uint32_t count, std::vector<Item>& items,
                       std::string& error) {
  items.clear();
  ByteReader r(block);
  constexpr size_t kSmallestItem = 4 + 2 + 4;  // a one-byte name and no data
  if (count > block.size() / kSmallestItem) {
    error = "the compiler announced " + std::to_string(count) + " files, more than its " +
            std::to_string(block.size()) + "-byte hand-over can hold";
    return false;
  }
  for (uint32_t n = 0; n < count; n++) {
    const uint32_t length = r.u32();
    std::span<const uint8_t> name = r.view(r.ok() ? length : 0);
    if (!r.ok() || length < 2 || name.back() != 0 ||
        std::memchr(name.data(), 0, length - 1) != nullptr) {
      error = "file " + std::to_string(n + 1) + " of the compiler's hand-over has a damaged name";
      return false;
    }
    const uint32_t size = r.u32();
    std::span<const uint8_t> data = r.view(r.ok() ? size : 0);
    if (!r.ok()) {
      error = "file " + std::to_string(n + 1) + " of the compiler's hand-over runs past its end";
      return false;
    }
    items.push_back({std::string(reinterpret_cast<const char*>(name.data()), length - 1),
                     std::vector<uint8_t>(data.begin(), data.end())});
  }
  return true;
}

}  // namespace mv::link
