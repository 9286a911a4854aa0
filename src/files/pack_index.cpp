#include "files/pack_index.h"

#include <algorithm>
#include <array>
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

namespace {

// Sorts `keys` (hash << 32 | entry number) in place: a counting pass on the 8 hash bits below
// `shift` into `spare`, then each run of equal digits by insertion (a run is a handful of keys
// for spread hashes, so no comparison sort over the whole bucket is needed).
void sort_bucket(std::vector<uint64_t>& keys, std::vector<uint64_t>& spare, int shift) {
  if (keys.size() < 2) {
    return;
  }
  std::array<uint32_t, 257> start{};
  for (uint64_t k : keys) {
    start[((k >> 32 >> shift) & 0xFF) + 1]++;
  }
  for (size_t d = 1; d < start.size(); d++) {
    start[d] += start[d - 1];
  }
  spare.resize(keys.size());
  for (uint64_t k : keys) {
    spare[start[(k >> 32 >> shift) & 0xFF]++] = k;
  }
  size_t first = 0;
  for (size_t d = 0; d < 256; d++) {
    const size_t last = start[d];
    if (last - first > 16) {
      std::sort(spare.begin() + static_cast<ptrdiff_t>(first),
                spare.begin() + static_cast<ptrdiff_t>(last));
    } else {
      for (size_t i = first + 1; i < last; i++) {
        const uint64_t v = spare[i];
        size_t j = i;
        for (; j > first && v < spare[j - 1]; j--) {
          spare[j] = spare[j - 1];
        }
        spare[j] = v;
      }
    }
    first = last;
  }
  keys.swap(spare);
}

}  // namespace

std::vector<uint32_t> order_by_hash(const std::vector<uint32_t>& hashes) {
  // Name hashes are CRC-32s, spread evenly. One pass on the top 8 bits puts the entry numbers into
  // 256 buckets (few enough that their write positions stay in cache); each bucket is then sorted
  // on (hash, entry number) in a small local copy, so ties keep registration order.
  const size_t n = hashes.size();
  std::array<uint32_t, 257> start{};
  for (uint32_t h : hashes) {
    start[(h >> 24) + 1]++;
  }
  for (size_t b = 1; b < start.size(); b++) {
    start[b] += start[b - 1];
  }
  // Filling moves each bucket's start to the next bucket's: start[b] ends as bucket b's end.
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; i++) {
    order[start[hashes[i] >> 24]++] = static_cast<uint32_t>(i);
  }
  std::vector<uint64_t> keys;
  std::vector<uint64_t> spare;
  size_t first = 0;
  for (size_t b = 0; b < 256; b++) {
    const size_t last = start[b];
    keys.clear();
    for (size_t k = first; k < last; k++) {
      keys.push_back((uint64_t{hashes[order[k]]} << 32) | order[k]);
    }
    sort_bucket(keys, spare, 16);
    for (size_t k = first; k < last; k++) {
      order[k] = static_cast<uint32_t>(keys[k - first]);
    }
    first = last;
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

void sort_pack_index(PackIndex& index, std::vector<uint32_t> order) {
  const size_t n = index.hashes.size();
  std::vector<uint32_t>& hashes = index.hashes;
  std::vector<PackIndexEntry>& entries = index.entries;
  // Hidden entries took the hashes 0 and 1 after `order` was taken; they come first, in
  // registration order, as ties do. Every other hash stays where `order` put it: those move to the
  // back of `order`, keeping their order, and the front is filled in registration order.
  size_t back = n;
  for (size_t k = n; k-- > 0;) {
    if (hashes[order[k]] > 1) {
      order[--back] = order[k];
    }
  }
  size_t front = 0;
  for (uint32_t low : {0u, 1u}) {
    for (size_t i = 0; i < n; i++) {
      if (hashes[i] == low) {
        order[front++] = static_cast<uint32_t>(i);
      }
    }
  }
  // Moved in place along the permutation's cycles, with no second copy of the arrays: at start-up
  // every fresh page is a fault, dearer than the cache misses of the walk. A position already
  // filled is marked in `order`.
  constexpr uint32_t kDone = 0x80000000u;
  for (size_t i = 0; i < n; i++) {
    if (order[i] & kDone) {
      continue;
    }
    const uint32_t hash = hashes[i];
    const PackIndexEntry entry = entries[i];
    size_t to = i;
    for (;;) {
      const size_t from = order[to];
      order[to] |= kDone;
      if (from == i) {
        hashes[to] = hash;
        entries[to] = entry;
        break;
      }
      hashes[to] = hashes[from];
      entries[to] = entries[from];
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
