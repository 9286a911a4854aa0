// The index merge against a plain model of the walk it replaces: every entry compared with every
// earlier one, hidden by update packs in place, then sorted.
#include "files/pack_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/checksum.h"
#include "common/sjis.h"

namespace mv {
namespace {

struct ModelEntry {
  uint32_t hash;
  int32_t pack;
  std::string name;
};

struct ModelResult {
  int64_t repeated = -1;
  bool duplicate_hashes = false;
  std::vector<uint32_t> hashes;  // sorted
  std::vector<uint32_t> order;   // registration numbers in sorted order
};

ModelResult model_walk(std::vector<ModelEntry> entries, const std::vector<PackSlot>& packs) {
  ModelResult r;
  for (size_t j = 0; j < entries.size() && r.repeated < 0; j++) {
    for (size_t k = 0; k < j; k++) {
      if (entries[k].hash != entries[j].hash) {
        continue;
      }
      r.duplicate_hashes = true;
      if (!sjis_equal_ignore_case(entries[k].name, entries[j].name)) {
        continue;
      }
      if (!packs[static_cast<size_t>(entries[j].pack)].update) {
        r.repeated = static_cast<int64_t>(j);
        break;
      }
      entries[k].hash = entries[k].hash == 0 ? 1 : 0;
    }
  }
  for (uint32_t i = 0; i < entries.size(); i++) {
    r.order.push_back(i);
  }
  std::stable_sort(r.order.begin(), r.order.end(),
                   [&](uint32_t a, uint32_t b) { return entries[a].hash < entries[b].hash; });
  for (uint32_t i : r.order) {
    r.hashes.push_back(entries[i].hash);
  }
  return r;
}

PackIndex make_index(const std::vector<ModelEntry>& entries) {
  PackIndex index;
  for (uint32_t i = 0; i < entries.size(); i++) {
    index.hashes.push_back(entries[i].hash);
    // The name position carries the registration number, so the order can be checked.
    index.entries.push_back({entries[i].pack, i, static_cast<uint32_t>(index.names.size()),
                             static_cast<uint8_t>(entries[i].name.size()), 0});
    index.names += entries[i].name;
  }
  return index;
}

// Random packs over a small pool of names in mixed case, with hashes that are mostly right but
// also collide on purpose (another name's hash, and the hidden values 0 and 1).
struct RandomCase {
  std::vector<PackSlot> packs;
  std::vector<ModelEntry> entries;
  std::vector<std::string> pool;
};

RandomCase random_case(std::mt19937& rng) {
  RandomCase c;
  const char* stems[] = {"a", "b", "cg\\x.png", "mvbin\\mvs.mbn", "\x83\x41z", "q"};
  for (const char* s : stems) {
    std::string upper = s;
    for (char& ch : upper) {
      if (ch >= 'a' && ch <= 'z' && rng() % 2) {
        ch = static_cast<char>(ch - 'a' + 'A');
      }
    }
    c.pool.push_back(s);
    c.pool.push_back(upper);
  }
  size_t pack_count = 1 + rng() % 6;
  for (size_t p = 0; p < pack_count; p++) {
    c.packs.push_back({"p", {}, 0, rng() % 3 == 0});
    size_t n = rng() % 6;
    for (size_t i = 0; i < n; i++) {
      const std::string& name = c.pool[rng() % c.pool.size()];
      uint32_t hash = crc32(sjis_lowered(name));
      switch (rng() % 8) {
        case 0: hash = 0; break;
        case 1: hash = 1; break;
        case 2: hash = crc32(sjis_lowered(c.pool[rng() % c.pool.size()])); break;
        default: break;
      }
      c.entries.push_back({hash, static_cast<int32_t>(p), name});
    }
  }
  return c;
}

TEST(PackIndex, MergeMatchesThePlainWalk) {
  std::mt19937 rng(20240601);
  int repeated = 0;
  int hidden = 0;
  for (int round = 0; round < 20000; round++) {
    RandomCase c = random_case(rng);
    ModelResult want = model_walk(c.entries, c.packs);
    PackIndex index = make_index(c.entries);
    const std::vector<uint32_t> order = order_by_hash(index.hashes);
    int64_t got = resolve_repeated_names(index, c.packs, order);
    ASSERT_EQ(got, want.repeated) << "round " << round;
    if (got >= 0) {
      repeated++;
      continue;  // the build stops: the arrays are not used
    }
    ASSERT_EQ(index.duplicate_hashes, want.duplicate_hashes) << "round " << round;
    sort_pack_index(index, order);
    ASSERT_EQ(index.hashes, want.hashes) << "round " << round;
    for (size_t i = 0; i < index.entries.size(); i++) {
      ASSERT_EQ(index.entries[i].name_position, want.order[i]) << "round " << round;
      hidden += index.hashes[i] <= 1;
    }

    // Lookups: the binary search finds what a walk over the sorted index finds.
    for (const std::string& query : c.pool) {
      int32_t walk = -1;
      for (size_t i = 0; i < index.hashes.size(); i++) {
        if (index.hashes[i] == crc32(query) &&
            sjis_equal_ignore_case(pack_entry_name(index, i), query)) {
          walk = static_cast<int32_t>(i);
          break;
        }
      }
      ASSERT_EQ(find_in_pack_index(index, query), walk) << "round " << round << " " << query;
    }
  }
  // The random cases reach both outcomes often.
  EXPECT_GT(repeated, 1000);
  EXPECT_GT(hidden, 1000);
}

TEST(PackIndex, UpdatePacksHideInRegistrationOrder) {
  std::vector<PackSlot> packs = {{"base", {}, 0, false}, {"u1", {}, 0, true}, {"u2", {}, 0, true}};
  const uint32_t h = crc32("mvbin\\mvs.mbn");
  std::vector<ModelEntry> entries = {
      {h, 0, "mvbin\\mvs.mbn"}, {h, 1, "MVBIN\\mvs.mbn"}, {h, 2, "mvbin\\mvs.mbn"}};
  PackIndex index = make_index(entries);
  const std::vector<uint32_t> order = order_by_hash(index.hashes);
  ASSERT_EQ(resolve_repeated_names(index, packs, order), -1);
  sort_pack_index(index, order);
  ASSERT_EQ(index.hashes.size(), 3u);
  EXPECT_EQ(index.hashes[0], 0u);
  EXPECT_EQ(index.hashes[1], 0u);
  EXPECT_EQ(index.hashes[2], h);
  int32_t found = find_in_pack_index(index, "mvbin\\mvs.mbn");
  ASSERT_GE(found, 0);
  EXPECT_EQ(index.entries[static_cast<size_t>(found)].pack, 2);
  EXPECT_EQ(find_in_pack_index(index, "MVBIN\\MVS.MBN"), -1);  // its CRC-32 is another
}

}  // namespace
}  // namespace mv
