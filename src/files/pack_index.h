// The pack index: every entry of every registered pack, merged once at start-up and chained by
// name hash. Update packs (update1.mpf to update9.mpf) hide same-named entries of packs
// registered before them; the same name twice anywhere else stops the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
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

// The CRC-32s of real names are spread already; the multiplication spreads the hashes of damaged
// tables too, which may run in steps. Buckets take its top bits.
inline uint32_t pack_bucket(const PackIndex& index, uint32_t hash) {
  return (hash * 0x9E3779B1u) >> index.bucket_shift;
}

// Chains every entry (its hash in `index.hashes`) into its bucket, in registration order, and
// returns the entries that may be the same file as another: those sharing their hash with
// another, and those with a hash of 0 or 1, which hidden entries take on. Ascending.
std::vector<uint32_t> link_pack_index(PackIndex& index);

// Hides the entries replaced by update packs (their hash becomes 0, or 1 when it was 0) and finds
// a name that repeats outside them, as if each entry were compared with every earlier one in
// registration order. `meeting` is what link_pack_index returned, `names` those entries' plain
// names in the same order. Returns the number of the repeating entry, or -1 when there is none.
int64_t resolve_repeated_names(PackIndex& index, const std::vector<PackSlot>& packs,
                               const std::vector<uint32_t>& meeting,
                               const std::vector<std::string>& names);

// The entries a lookup of `hash` compares names with, in the order it does (registration order).
std::vector<uint32_t> pack_index_candidates(const PackIndex& index, uint32_t hash);

// The pack an entry belongs to.
int32_t pack_of_entry(const PackIndex& index, uint32_t entry);

}  // namespace mv
