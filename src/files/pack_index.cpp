#include "files/pack_index.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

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

// Chains every entry not in `hidden` (ascending) into its bucket again, in registration order.
void relink(PackIndex& index) {
  std::fill(index.buckets.begin(), index.buckets.end(), kNoEntry);
  size_t next_hidden = 0;
  for (uint32_t entry = 0; entry < index.hashes.size(); entry++) {
    if (next_hidden < index.hidden.size() && index.hidden[next_hidden] == entry) {
      index.chain[entry] = kNoEntry;
      next_hidden++;
      continue;
    }
    uint32_t& head = index.buckets[pack_bucket(index, index.hashes[entry])];
    index.chain[entry] = head;
    head = entry;
  }
}

// The smallest power of two, 2^bits, of at least n / 8 and 16: four to eight keys a slot.
int slot_bits(size_t n) {
  int bits = 4;
  while (bits < 31 && (size_t{8} << bits) < n) {
    bits++;
  }
  return bits;
}

}  // namespace

std::vector<uint32_t> link_pack_index(PackIndex& index) {
  const size_t n = index.hashes.size();
  const uint32_t* hashes = index.hashes.data();
  // A few entries a bucket: the buckets stay small enough for the cache while they are filled,
  // and a lookup's walk along a chain costs nothing beside the read of a name.
  const int bits = slot_bits(n);
  index.bucket_shift = 32 - bits;
  index.buckets.assign(size_t{1} << bits, kNoEntry);
  index.chain.resize(n);
  uint32_t* buckets = index.buckets.data();
  uint32_t* chain = index.chain.data();
  // Equal hashes are rare, and walking a chain to find them costs a cache miss a step. A filter
  // that stays in the cache (two bits of each hash in its bucket's 64-bit word) clears nearly
  // every entry; the chains are walked only for the few it lets through.
  std::vector<uint64_t> filter(index.buckets.size());
  std::vector<uint32_t> maybe;
  for (uint32_t entry = 0; entry < n; entry++) {
    const uint32_t hash = hashes[entry];
    const uint32_t bucket = pack_bucket(index, hash);
    const uint64_t mask = (uint64_t{1} << (hash & 63)) | (uint64_t{1} << ((hash >> 6) & 63));
    if ((filter[bucket] & mask) == mask || hash <= 1) {
      maybe.push_back(entry);
    }
    filter[bucket] |= mask;
    chain[entry] = buckets[bucket];
    buckets[bucket] = entry;
  }
  // Each entry let through goes in with the last earlier one of its hash, which went in before
  // with the ones before it, so every entry of a shared hash is found.
  std::vector<uint32_t> meeting;
  for (uint32_t entry : maybe) {
    const uint32_t hash = hashes[entry];
    bool meets = hash <= 1;
    for (uint32_t k = chain[entry]; k != kNoEntry; k = chain[k]) {
      if (hashes[k] == hash) {
        meeting.push_back(k);
        meets = true;
        break;
      }
    }
    if (meets) {
      meeting.push_back(entry);
    }
  }
  std::sort(meeting.begin(), meeting.end());
  meeting.erase(std::unique(meeting.begin(), meeting.end()), meeting.end());
  return meeting;
}

int64_t resolve_repeated_names(PackIndex& index, const std::vector<PackSlot>& packs,
                               const std::vector<uint32_t>& meeting,
                               const std::vector<std::string>& names) {
  // Lowered copies of the names, back to back in `meeting` order.
  std::string lowered;
  for (const std::string& name : names) {
    lowered += name;
  }
  sjis_lower_ascii(lowered.data(), lowered.size());

  // The entries of one name and one current hash. Live ones still have the hash they were read
  // with; hidden ones have the group's. Hiding a group changes one hash, and merging it with the
  // group it meets moves the smaller list, so a damaged pack repeating one name cannot make this
  // quadratic.
  struct Group {
    uint32_t hash = 0;
    std::vector<uint32_t> live;
    std::vector<uint32_t> hidden;
  };
  std::vector<Group> groups;
  std::unordered_map<NameKey, uint32_t, NameKeyHash> group_of;
  std::unordered_map<uint32_t, uint32_t> hash_count;  // entries per current hash
  size_t lowered_at = 0;
  for (size_t m = 0; m < meeting.size(); m++) {
    const uint32_t j = meeting[m];
    const uint32_t hash = index.hashes[j];
    const size_t size = names[m].size();
    const std::string_view name = std::string_view(lowered).substr(lowered_at, size);
    lowered_at += size;
    if (hash_count[hash] > 0) {
      index.duplicate_hashes = true;
    }
    if (auto same = group_of.find(NameKey{hash, name}); same != group_of.end()) {
      if (!packs[static_cast<size_t>(pack_of_entry(index, j))].update) {
        return static_cast<int64_t>(j);
      }
      const uint32_t g = same->second;
      group_of.erase(same);
      Group& hiding = groups[g];
      hiding.hidden.insert(hiding.hidden.end(), hiding.live.begin(), hiding.live.end());
      hiding.live.clear();
      hiding.hash = hidden_hash(hash);
      hash_count[hash] -= static_cast<uint32_t>(hiding.hidden.size());
      hash_count[hiding.hash] += static_cast<uint32_t>(hiding.hidden.size());
      auto [met, fresh] = group_of.try_emplace(NameKey{hiding.hash, name}, g);
      if (!fresh) {
        std::vector<uint32_t>& into = groups[met->second].hidden;
        if (into.size() < hiding.hidden.size()) {
          into.swap(hiding.hidden);
        }
        into.insert(into.end(), hiding.hidden.begin(), hiding.hidden.end());
        hiding.hidden.clear();
      }
    }
    auto [own, fresh] =
        group_of.try_emplace(NameKey{hash, name}, static_cast<uint32_t>(groups.size()));
    if (fresh) {
      groups.push_back({hash, {}, {}});
    }
    groups[own->second].live.push_back(j);
    hash_count[hash]++;
  }
  std::vector<uint32_t> hidden;
  for (const Group& group : groups) {
    for (uint32_t k : group.hidden) {
      index.hashes[k] = group.hash;
      hidden.push_back(k);
    }
  }
  if (!hidden.empty()) {
    std::sort(hidden.begin(), hidden.end());
    index.hidden = std::move(hidden);
    relink(index);  // one pass, where unlinking one by one could walk long chains each time
  }
  return -1;
}

std::vector<uint32_t> pack_index_candidates(const PackIndex& index, uint32_t hash) {
  std::vector<uint32_t> found;
  if (index.buckets.empty()) {
    return found;
  }
  for (uint32_t k = index.buckets[pack_bucket(index, hash)]; k != kNoEntry; k = index.chain[k]) {
    if (index.hashes[k] == hash) {
      found.push_back(k);
    }
  }
  std::reverse(found.begin(), found.end());  // chains run from the last entry back
  if (hash <= 1 && !index.hidden.empty()) {
    for (uint32_t k : index.hidden) {
      if (index.hashes[k] == hash) {
        found.push_back(k);
      }
    }
    std::sort(found.begin(), found.end());
  }
  return found;
}

int32_t pack_of_entry(const PackIndex& index, uint32_t entry) {
  auto after = std::upper_bound(index.pack_starts.begin(), index.pack_starts.end(), entry);
  return static_cast<int32_t>(after - index.pack_starts.begin()) - 1;
}

}  // namespace mv
