// The state of the files subsystem held by the engine: the pack index built at start-up, the
// file cache filled by the file commands, and the items handed over by the script compiler.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/folder_listing.h"
#include "files/pack_file.h"

namespace mv {

// One slot of the pack name table.
struct PackSlot {
  std::string path;                    // as registered: ".\pac\data.mpf", lower case; "\x01" for the appended archive
  std::filesystem::path native;        // the file opened for every access
  uint64_t base_offset = 0;            // where the pack starts in that file
  bool update = false;                 // an update pack: its entries hide same-named earlier ones
};

// A registered pack, held open from registration until the index build has read its table, so
// each pack is opened once.
struct OpenPack {
  FilePtr file;
  uint32_t entry_count = 0;
  uint32_t table_size = 0;
  uint64_t pack_size = 0;  // from the base offset to the end of the file
};

inline constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

// The pack index: for every entry of every registered pack, in registration order, its name hash
// and where its name lies. The names stay in the packs and are read on a hash match, so the index
// is twelve bytes an entry and needs no sort: at start-up every fresh page is dear.
struct PackIndex {
  std::vector<uint32_t> hashes;       // a hidden entry holds 0 or 1
  std::vector<uint32_t> positions;    // of the name-length byte, from the pack start
  std::vector<uint32_t> pack_starts;  // the number of each pack's first entry
  // The entries chained by the top bits of their hash: each bucket names its last entry, each
  // entry the one before it in its bucket (kNoEntry ends a chain). Hidden entries are in no
  // bucket but in `hidden`.
  std::vector<uint32_t> buckets;
  std::vector<uint32_t> chain;
  int bucket_shift = 32;
  std::vector<uint32_t> hidden;
  bool duplicate_hashes = false;
};

struct CachedFile {
  std::string name;  // canonical
  std::vector<uint8_t> data;
  uint8_t type = 0;
};

// Oldest slot first; at most kCacheGroupSlots.
struct FileCacheGroup {
  std::vector<CachedFile> slots;
  uint64_t total_size = 0;
};

inline constexpr size_t kCacheGroups = 4;
inline constexpr size_t kCacheGroupSlots = 512;

struct CompilerItem {
  std::string name;
  std::vector<uint8_t> data;
};

struct FilesState {
  std::vector<PackSlot> packs;           // the pack name table, in registration order
  std::array<std::string, 9> update_slots;  // registered paths of update1 to update9 found by the scan
  std::array<std::filesystem::path, 9> update_natives;
  uint32_t entry_total = 0;
  std::vector<OpenPack> open_packs;  // parallel to packs until the index is built, then empty
  PackIndex index;
  bool packed_settings = false;  // the configuration script is packed: release layout
  int pack_folder_depth = 1;     // the starting folder is depth 1: only its `pac` is searched
  std::array<FileCacheGroup, kCacheGroups> cache;
  std::vector<CompilerItem> compiler_items;
  // A cache of the data folder's listings, filled by lookups that only read the engine.
  mutable FolderListings folder_listings;
};

}  // namespace mv
