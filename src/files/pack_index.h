// The pack index: every entry of every registered pack, merged once at start-up into arrays
// sorted by name hash. Update packs (update1.mpf to update9.mpf) hide same-named entries of packs
// registered before them; the same name twice anywhere else stops the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/files_state.h"

namespace mv {

struct Engine;

// Registers the packs (the appended archive alone, or every .mpf of the data folder and its
// `pac` folder, update packs last) and builds the index. 0, or -1 after a reported error.
int build_pack_index(Engine& engine);

// Finds the packs of the data folder and its `pac` folder and registers them, update packs last.
// 0, or -1 after a reported error.
int scan_pack_folders(Engine& engine);

// Checks a pack's header and counts it in. 0 also for a file without the pack magic (ignored);
// -1 or -2 after a reported error.
int register_pack(Engine& engine, const std::string& path, const std::filesystem::path& native,
                  uint64_t base_offset, bool update);

// Entry numbers ordered by hash, equal hashes in registration order.
std::vector<uint32_t> order_by_hash(const std::vector<uint32_t>& hashes);

// Hides the entries replaced by update packs (their hash becomes 0, or 1 when it was 0) and finds
// a name that repeats outside them. `index` holds the entries in registration order, `order` is
// order_by_hash of its hashes. Returns the number of the repeating entry, or -1 when there is none.
int64_t resolve_repeated_names(PackIndex& index, const std::vector<PackSlot>& packs,
                               const std::vector<uint32_t>& order);

// Orders the entries by hash, ties in registration order. `order` is the one given to
// resolve_repeated_names, taken before it hid entries; it is used up as scratch.
void sort_pack_index(PackIndex& index, std::vector<uint32_t> order);

// The position of the first entry whose hash is the CRC-32 of `name` and whose name equals it
// ignoring case, or -1. Touches no file.
int32_t find_in_pack_index(const PackIndex& index, std::string_view name);

inline std::string_view pack_entry_name(const PackIndex& index, size_t i) {
  const PackIndexEntry& e = index.entries[i];
  return std::string_view(index.names).substr(e.name_offset, e.name_size);
}

}  // namespace mv
