// The index against a plain model of the walk it replaces: every entry compared with every
// earlier one, hidden by update packs in place, and lookups walking every entry in order.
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
  std::vector<uint32_t> hashes;  // in registration order, after hiding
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
  for (const ModelEntry& e : entries) {
    r.hashes.push_back(e.hash);
  }
  return r;
}

// The index of the entries as the build makes it (the position stands for the registration
// number), the repeated names settled with the names the build would read.
struct BuiltIndex {
  PackIndex index;
  std::vector<uint32_t> meeting;
  int64_t repeated = -1;
};

BuiltIndex build(const std::vector<ModelEntry>& entries, const std::vector<PackSlot>& packs) {
  BuiltIndex b;
  for (uint32_t i = 0; i < entries.size(); i++) {
    while (b.index.pack_starts.size() <= static_cast<size_t>(entries[i].pack)) {
      b.index.pack_starts.push_back(i);
    }
    b.index.hashes.push_back(entries[i].hash);
    b.index.positions.push_back(i);
  }
  while (b.index.pack_starts.size() < packs.size()) {
    b.index.pack_starts.push_back(static_cast<uint32_t>(entries.size()));
  }
  b.meeting = link_pack_index(b.index);
  std::vector<std::string> names;
  for (uint32_t m : b.meeting) {
    names.push_back(entries[m].name);
  }
  b.repeated = resolve_repeated_names(b.index, packs, b.meeting, names);
  return b;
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
    BuiltIndex got = build(c.entries, c.packs);
    ASSERT_EQ(got.repeated, want.repeated) << "round " << round;
    // Every entry sharing its hash with another, and every hash of 0 or 1, is settled by name.
    std::vector<uint32_t> meeting;
    for (uint32_t j = 0; j < c.entries.size(); j++) {
      bool shared = c.entries[j].hash <= 1;
      for (uint32_t k = 0; k < c.entries.size(); k++) {
        shared = shared || (k != j && c.entries[k].hash == c.entries[j].hash);
      }
      if (shared) {
        meeting.push_back(j);
      }
    }
    ASSERT_EQ(got.meeting, meeting) << "round " << round;
    if (got.repeated >= 0) {
      repeated++;
      continue;  // the build stops: the index is not used
    }
    const PackIndex& index = got.index;
    ASSERT_EQ(index.duplicate_hashes, want.duplicate_hashes) << "round " << round;
    ASSERT_EQ(index.hashes, want.hashes) << "round " << round;
    for (uint32_t h : index.hashes) {
      hidden += h <= 1;
    }

    // A lookup compares names with exactly the entries of its hash, in registration order, so it
    // finds what a walk over every entry finds.
    for (const std::string& query : c.pool) {
      const uint32_t hash = crc32(query);
      std::vector<uint32_t> with_hash;
      for (uint32_t i = 0; i < want.hashes.size(); i++) {
        if (want.hashes[i] == hash) {
          with_hash.push_back(i);
        }
      }
      ASSERT_EQ(pack_index_candidates(index, hash), with_hash) << "round " << round << " " << query;
    }
    for (uint32_t low : {0u, 1u}) {
      std::vector<uint32_t> with_hash;
      for (uint32_t i = 0; i < want.hashes.size(); i++) {
        if (want.hashes[i] == low) {
          with_hash.push_back(i);
        }
      }
      ASSERT_EQ(pack_index_candidates(index, low), with_hash) << "round " << round;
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
  BuiltIndex got = build(entries, packs);
  ASSERT_EQ(got.repeated, -1);
  EXPECT_EQ(got.index.hashes, (std::vector<uint32_t>{0, 0, h}));
  EXPECT_EQ(pack_index_candidates(got.index, h), std::vector<uint32_t>{2});
  EXPECT_EQ(pack_of_entry(got.index, 2), 2);
  EXPECT_EQ(pack_index_candidates(got.index, 0), (std::vector<uint32_t>{0, 1}));
}

// Many entries in one bucket, or of one name, still link and settle: the buckets spread hashes
// that run in steps, and hiding moves groups, not entries one by one.
TEST(PackIndex, DamagedTablesOfOneHashOrOneName) {
  std::vector<PackSlot> packs = {{"u1", {}, 0, true}};
  std::vector<ModelEntry> entries;
  for (uint32_t i = 0; i < 20000; i++) {
    entries.push_back({i % 2, 0, "a"});  // hashes 0 and 1 in turn, one name
  }
  BuiltIndex got = build(entries, packs);
  ASSERT_EQ(got.repeated, -1);
  // The last two live on; every other entry is hidden.
  EXPECT_EQ(got.index.hidden.size(), entries.size() - 2);
  std::vector<ModelEntry> steps;
  for (uint32_t i = 0; i < 20000; i++) {
    steps.push_back({i + 2, 0, "s" + std::to_string(i)});
  }
  BuiltIndex spread = build(steps, {{"p", {}, 0, false}});
  EXPECT_EQ(spread.repeated, -1);
  EXPECT_TRUE(spread.meeting.empty());
  EXPECT_EQ(pack_index_candidates(spread.index, 7), std::vector<uint32_t>{5});
}

}  // namespace
}  // namespace mv
