#include "files/pack_index.h"

#include <algorithm>
#include <unordered_map>

#include "common/checksum.h"
#include "common/sjis.h"

namespace mv {

namespace {

// Entries compare equal when their current hashes are equal and their names are equal ignoring
// case, which is equality of the ASCII-lowered names.
struct NameKey {
  uint32_t hash;
  std::string_view lowered;
  bool operator==(const NameKey&) const = default;
};

struct NameKeyHash {
  size_t operator()(const NameKey& k) const {
    return std::hash<std::string_view>()(k.lowered) ^ (size_t{k.hash} * 0x9E3779B97F4A7C15ull);
  }
};

uint32_t hidden_hash(uint32_t hash) { return hash == 0 ? 1 : 0; }

// Entry numbers ordered by hash, equal hashes in registration order: a stable radix sort, one
// pass per byte of the hash.
std::vector<uint32_t> order_by_hash(const std::vector<uint32_t>& hashes) {
  const size_t n = hashes.size();
  std::vector<uint32_t> order(n);
  std::vector<uint32_t> next(n);
  for (size_t i = 0; i < n; i++) {
    order[i] = static_cast<uint32_t>(i);
  }
  for (int shift = 0; shift < 32; shift += 8) {
    size_t start[257] = {};
    for (uint32_t i : order) {
      start[((hashes[i] >> shift) & 0xFF) + 1]++;
    }
    for (size_t b = 1; b < 257; b++) {
      start[b] += start[b - 1];
    }
    for (uint32_t i : order) {
      next[start[(hashes[i] >> shift) & 0xFF]++] = i;
    }
    order.swap(next);
  }
  return order;
}

// Only entries that can ever meet another take part: those sharing their hash with another entry,
// and those whose hash is 0 or 1, which hidden entries take on. Every other entry's hash is
// unique and stays so, so the walk would compare it with nothing.
std::vector<uint32_t> entries_that_can_meet(const PackIndex& index) {
  const std::vector<uint32_t>& hashes = index.hashes;
  const size_t n = hashes.size();
  const std::vector<uint32_t> order = order_by_hash(hashes);
  std::vector<uint32_t> meet;
  for (size_t i = 0; i < n;) {
    size_t run = i + 1;
    while (run < n && hashes[order[run]] == hashes[order[i]]) {
      run++;
    }
    if (run - i > 1 || hashes[order[i]] <= 1) {
      meet.insert(meet.end(), order.begin() + static_cast<ptrdiff_t>(i),
                  order.begin() + static_cast<ptrdiff_t>(run));
    }
    i = run;
  }
  std::sort(meet.begin(), meet.end());  // registration order
  return meet;
}

}  // namespace

int64_t resolve_repeated_names(PackIndex& index, const std::vector<PackSlot>& packs) {
  const std::vector<uint32_t> meet = entries_that_can_meet(index);
  if (meet.empty()) {
    return -1;
  }
  std::string lowered = index.names;
  for (uint32_t i : meet) {
    const PackIndexEntry& e = index.entries[i];
    sjis_lower_ascii(lowered.data() + e.name_offset, e.name_size);
  }
  auto lowered_name = [&](size_t i) {
    const PackIndexEntry& e = index.entries[i];
    return std::string_view(lowered).substr(e.name_offset, e.name_size);
  };

  std::unordered_map<NameKey, std::vector<uint32_t>, NameKeyHash> same_name;
  std::unordered_map<uint32_t, uint32_t> hash_count;  // entries per current hash
  for (uint32_t j : meet) {
    const uint32_t hash = index.hashes[j];
    const std::string_view name = lowered_name(j);
    auto count = hash_count.find(hash);
    if (count != hash_count.end() && count->second > 0) {
      index.duplicate_hashes = true;
    }
    auto earlier = same_name.find(NameKey{hash, name});
    if (earlier != same_name.end() && !earlier->second.empty()) {
      if (!packs[static_cast<size_t>(index.entries[j].pack)].update) {
        return static_cast<int64_t>(j);
      }
      std::vector<uint32_t> hidden = std::move(earlier->second);
      earlier->second.clear();
      const uint32_t new_hash = hidden_hash(hash);
      for (uint32_t k : hidden) {
        index.hashes[k] = new_hash;
      }
      hash_count[hash] -= static_cast<uint32_t>(hidden.size());
      hash_count[new_hash] += static_cast<uint32_t>(hidden.size());
      std::vector<uint32_t>& target = same_name[NameKey{new_hash, name}];
      target.insert(target.end(), hidden.begin(), hidden.end());
    }
    same_name[NameKey{hash, name}].push_back(j);
    hash_count[hash]++;
  }
  return -1;
}

void sort_pack_index(PackIndex& index) {
  const size_t n = index.hashes.size();
  const std::vector<uint32_t> order = order_by_hash(index.hashes);
  std::vector<uint32_t> hashes(n);
  std::vector<PackIndexEntry> entries(n);
  for (size_t i = 0; i < n; i++) {
    hashes[i] = index.hashes[order[i]];
    entries[i] = index.entries[order[i]];
  }
  index.hashes = std::move(hashes);
  index.entries = std::move(entries);
}

int32_t find_in_pack_index(const PackIndex& index, std::string_view name) {
  const uint32_t hash = crc32(name);
  auto first = std::lower_bound(index.hashes.begin(), index.hashes.end(), hash);
  for (auto it = first; it != index.hashes.end() && *it == hash; ++it) {
    size_t i = static_cast<size_t>(it - index.hashes.begin());
    if (sjis_equal_ignore_case(pack_entry_name(index, i), name)) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

}  // namespace mv
