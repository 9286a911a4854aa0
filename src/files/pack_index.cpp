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

// Only entries that can ever meet another take part: those sharing their hash with another entry,
// and those whose hash is 0 or 1, which hidden entries take on. Every other entry's hash is
// unique and stays so, so the walk would compare it with nothing.
std::vector<uint32_t> entries_that_can_meet(const PackIndex& index,
                                            const std::vector<uint32_t>& order) {
  const std::vector<uint32_t>& hashes = index.hashes;
  const size_t n = hashes.size();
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

std::vector<uint32_t> order_by_hash(const std::vector<uint32_t>& hashes) {
  // Name hashes are CRC-32s, spread evenly: one bucket pass on the top bits leaves buckets of a
  // few keys (hash, entry number), each then sorted, so ties keep registration order.
  const size_t n = hashes.size();
  int bits = 1;
  while (bits < 24 && (size_t{4} << bits) < n) {
    bits++;
  }
  const int shift = 32 - bits;
  std::vector<uint32_t> start((size_t{1} << bits) + 1, 0);
  for (uint32_t h : hashes) {
    start[(h >> shift) + 1]++;
  }
  for (size_t b = 1; b < start.size(); b++) {
    start[b] += start[b - 1];
  }
  // Filling moves each bucket's start to the next bucket's: start[b] ends as bucket b's end.
  std::vector<uint64_t> keys(n);
  for (size_t i = 0; i < n; i++) {
    keys[start[hashes[i] >> shift]++] = (uint64_t{hashes[i]} << 32) | i;
  }
  for (size_t b = 0; b + 1 < start.size(); b++) {
    const size_t first = b == 0 ? 0 : start[b - 1];
    const size_t last = start[b];
    if (last - first > 16) {
      std::sort(keys.begin() + static_cast<ptrdiff_t>(first),
                keys.begin() + static_cast<ptrdiff_t>(last));
      continue;
    }
    for (size_t i = first + 1; i < last; i++) {
      const uint64_t v = keys[i];
      size_t j = i;
      for (; j > first && v < keys[j - 1]; j--) {
        keys[j] = keys[j - 1];
      }
      keys[j] = v;
    }
  }
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; i++) {
    order[i] = static_cast<uint32_t>(keys[i]);
  }
  return order;
}

int64_t resolve_repeated_names(PackIndex& index, const std::vector<PackSlot>& packs,
                               const std::vector<uint32_t>& order) {
  const std::vector<uint32_t> meet = entries_that_can_meet(index, order);
  if (meet.empty()) {
    return -1;
  }
  // Lowered copies of the few names that take part, back to back in `meet` order.
  std::string lowered;
  for (uint32_t i : meet) {
    const size_t at = lowered.size();
    lowered += pack_entry_name(index, i);
    sjis_lower_ascii(lowered.data() + at, lowered.size() - at);
  }
  size_t lowered_at = 0;

  std::unordered_map<NameKey, std::vector<uint32_t>, NameKeyHash> same_name;
  std::unordered_map<uint32_t, uint32_t> hash_count;  // entries per current hash
  for (uint32_t j : meet) {
    const uint32_t hash = index.hashes[j];
    const std::string_view name =
        std::string_view(lowered).substr(lowered_at, index.entries[j].name_size);
    lowered_at += name.size();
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

void sort_pack_index(PackIndex& index, const std::vector<uint32_t>& order) {
  const size_t n = index.hashes.size();
  std::vector<uint32_t> sorted;
  sorted.reserve(n);
  // Hidden entries took the hashes 0 and 1 after `order` was taken; they come first, in
  // registration order, as ties do. Every other hash is where `order` put it.
  for (uint32_t low : {0u, 1u}) {
    for (size_t i = 0; i < n; i++) {
      if (index.hashes[i] == low) {
        sorted.push_back(static_cast<uint32_t>(i));
      }
    }
  }
  for (uint32_t i : order) {
    if (index.hashes[i] > 1) {
      sorted.push_back(i);
    }
  }
  // Moved in place along the permutation's cycles (no second copy of the arrays to fault in);
  // a position already filled is marked in `sorted`.
  constexpr uint32_t kDone = 0x80000000u;
  for (size_t i = 0; i < n; i++) {
    if (sorted[i] & kDone) {
      continue;
    }
    const uint32_t hash = index.hashes[i];
    const PackIndexEntry entry = index.entries[i];
    size_t to = i;
    for (;;) {
      const size_t from = sorted[to];
      sorted[to] |= kDone;
      if (from == i) {
        index.hashes[to] = hash;
        index.entries[to] = entry;
        break;
      }
      index.hashes[to] = index.hashes[from];
      index.entries[to] = index.entries[from];
      to = from;
    }
  }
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
