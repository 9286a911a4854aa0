/*
 * Writes packs into a test engine's own folder, runs build_pack_index over them and checks what it
 * leaves in the engine: the pack list, the index of entries, the error message and the halted
 * flag. Each test follows the same order, because the scan sees just what is on disk when it runs:
 * put the packs, build the index, then look at the state or load entries through it. The refusal
 * tests start from a good pack and overwrite single fields at positions worked out from its header
 * and entry table. Expected messages are made by report_text from a code and its arguments.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "common/byte_reader.h"
#include "files/file_lookup.h"
#include "files/load_file.h"
#include "files/pack_index.h"
#include "files/pack_keys.h"
#include "pack_fixture.h"
#include "core/engine.h"
#include "files/files_state.h"

namespace mv {
namespace {

using test::as_text;
using test::make_pack;
using test::put_pack;
using test::report_text;
using test::TestEngine;

// Loads through the index, so build_pack_index must have succeeded first. The check is an EXPECT
// because a gtest ASSERT returns without a value and cannot stand in a function that returns a
// string; after a failure the caller goes on with whatever the record holds.
std::string load(TestEngine& t, std::string_view name) {
  FileRecord record;
  EXPECT_EQ(load_file(t.engine, record, name, true, true), 0) << name << ": " << t.engine.errors.message;
  return as_text(record.data);
}

TEST(PackScan, NotAPackIsIgnored) {
  TestEngine t;
  t.write_file("data.mpf", "NOPE and more bytes than a header needs..........");
  // Two bytes are too few to identify a pack, so the file is passed over like any foreign file.
  // Once the full four-byte mark is there, as in the cut header case of
  // RegistrationFaultsComeBeforeEntryFaults, a short file is an error instead.
  t.write_file("tiny.mpf", "MP");
  ASSERT_EQ(build_pack_index(t.engine), 0);
  EXPECT_TRUE(t.engine.files->packs.empty());
  EXPECT_TRUE(t.engine.files->index.hashes.empty());
  EXPECT_TRUE(t.dialogs->records.empty());
}

TEST(PackScan, Versions) {
  // 234 is the lowest version accepted: 233 stops the build, while 234 and the later 300 both
  // load.
  for (int32_t version : {233, 234, 300}) {
    TestEngine t;
    PackWriteOptions options;
    options.version = version;
    put_pack(t, "data.mpf", make_pack({{"a.txt", "A"}}, options));
    int result = build_pack_index(t.engine);
    if (version < 234) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(t.engine.errors.message, report_text(t, 104120, {".\\data.mpf"}));
      EXPECT_TRUE(t.engine.flags.halted);
    } else {
      EXPECT_EQ(result, 0) << version;
      EXPECT_EQ(load(t, "a.txt"), "A");
    }
  }
}

TEST(PackScan, FindsPacksAndThePacFolderIgnoringCase) {
  TestEngine t;
  put_pack(t, "Base.MPF", make_pack({{"a.txt", "A"}}));
  put_pack(t, "PAC/more.mpf", make_pack({{"b.txt", "B"}}));
  put_pack(t, "PAC/pac/deeper.mpf", make_pack({{"c.txt", "C"}}));  // below the pack-folder depth
  put_pack(t, "other/elsewhere.mpf", make_pack({{"d.txt", "D"}}));
  ASSERT_EQ(build_pack_index(t.engine), 0) << t.engine.errors.message;
  ASSERT_EQ(t.engine.files->packs.size(), 2u);
  // Paths are kept in lower case with backslashes whatever the disk holds, so Base.MPF is listed
  // as .\base.mpf.
  EXPECT_EQ(t.engine.files->packs[0].path, ".\\base.mpf");
  EXPECT_EQ(t.engine.files->packs[1].path, ".\\pac\\more.mpf");
  EXPECT_EQ(load(t, "b.txt"), "B");
  FileRecord record;
  EXPECT_EQ(load_file(t.engine, record, "c.txt", false, true), -1);
  EXPECT_EQ(load_file(t.engine, record, "d.txt", false, true), -1);
}

TEST(PackScan, PackLimit) {
  for (int count : {100, 101}) {
    TestEngine t;
    for (int i = 0; i < count; i++) {
      char name[32];
      std::snprintf(name, sizeof name, "p%03d.mpf", i);
      // Every pack holds a differently named entry, so the run of 101 cannot fail for a repeated
      // name before it meets the pack limit.
      put_pack(t, name, make_pack({{"f" + std::to_string(i), "x"}}));
    }
    int result = build_pack_index(t.engine);
    if (count == 100) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(t.engine.files->index.hashes.size(), 100u);
    } else {
      EXPECT_EQ(result, -1);
      // The argument is the limit of 100, not the 101 packs found.
      EXPECT_EQ(t.engine.errors.message, report_text(t, 104130, {100}));
    }
  }
}

TEST(PackScan, EntryLimit) {
  test::FileList many;
  for (int i = 0; i < 100000; i++) {
    many.push_back({std::to_string(i), ""});
  }
  // Made once and used by both rounds, since building a table of 100000 entries is the costly
  // part.
  const std::vector<uint8_t> full = make_pack(many);
  for (bool one_more : {false, true}) {
    TestEngine t;
    put_pack(t, "a.mpf", full);
    if (one_more) {
      // The extra entry sits in a second pack, which shows that the limit counts the entries of
      // all packs together: 100000 pass, 100001 do not.
      put_pack(t, "b.mpf", make_pack({{"extra", ""}}));
    }
    int result = build_pack_index(t.engine);
    if (!one_more) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(t.engine.files->index.hashes.size(), 100000u);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(t.engine.errors.message, report_text(t, 104140, {100000}));
    }
  }
}

// Three packs give four entries: aaa.mpf holds position 0, data.mpf 1 and 2, update2.mpf 3.
// Positions follow the order of registration, with update packs after the ordinary ones, so the
// replaced entry always comes before its replacement.
TEST(PackScan, UpdatePackReplacesAnOrdinaryEntry) {
  TestEngine t;
  put_pack(t, "data.mpf", make_pack({{"mvbin\\mvs.mbn", "old"}, {"keep.txt", "kept"}}));
  put_pack(t, "update2.mpf", make_pack({{"mvbin\\mvs.mbn", "new"}}));
  put_pack(t, "aaa.mpf", make_pack({{"other.txt", "o"}}));  // scanned after nothing in particular
  ASSERT_EQ(build_pack_index(t.engine), 0) << t.engine.errors.message;
  const FilesState& files = *t.engine.files;
  ASSERT_EQ(files.packs.size(), 3u);
  EXPECT_EQ(files.packs.back().path, ".\\update2.mpf");  // update packs last
  EXPECT_EQ(load(t, "mvbin\\mvs.mbn"), "new");
  EXPECT_EQ(load(t, "keep.txt"), "kept");
  // The replaced entry stays, with hash 0: the third, after aaa.mpf's and data.mpf's first.
  ASSERT_EQ(files.index.hashes.size(), 4u);
  // Position 2 is data.mpf's mvs.mbn although the list given to make_pack names it first: the
  // order in the table is not the order of that list, so positions cannot be read off the call.
  EXPECT_EQ(files.index.hidden, std::vector<uint32_t>{2});
  EXPECT_EQ(files.index.hashes[2], 0u);
  // Hiding changes the hash alone. The entry keeps its position, so the mapping from position to
  // pack stays true for it and for the entries after it.
  EXPECT_EQ(files.packs[static_cast<size_t>(pack_of_entry(files.index, 2))].path, ".\\data.mpf");
  // The flag records that two equal hashes met during the build; it stays set although hiding has
  // since left just one of them.
  EXPECT_TRUE(files.index.duplicate_hashes);
}

TEST(PackScan, SameNameInTwoOrdinaryPacksStopsTheStart) {
  TestEngine t;
  put_pack(t, "a.mpf", make_pack({{"cg\\bg.png", "1"}}));
  put_pack(t, "b.mpf", make_pack({{"cg\\bg.png", "2"}}));
  EXPECT_EQ(build_pack_index(t.engine), -1);
  EXPECT_EQ(t.engine.errors.message, report_text(t, 104150, {"cg\\bg.png"}));
  EXPECT_FALSE(t.engine.flags.halted);  // a warning; the start stops by its result
}

// Here the whole pack is replaced, not its entries: two update packs with the same file name,
// ignoring case, leave one slot, and the one from the pac folder takes it.
TEST(PackScan, UpdatePackFoundLastWins) {
  TestEngine t;
  put_pack(t, "update1.mpf", make_pack({{"a.txt", "beside"}}));
  put_pack(t, "pac/UPDATE1.MPF", make_pack({{"a.txt", "in pac"}}));
  ASSERT_EQ(build_pack_index(t.engine), 0) << t.engine.errors.message;
  ASSERT_EQ(t.engine.files->packs.size(), 1u);
  EXPECT_EQ(t.engine.files->packs[0].path, ".\\pac\\update1.mpf");
  EXPECT_EQ(load(t, "a.txt"), "in pac");
}

TEST(PackScan, PackedSettingsFlag) {
  TestEngine t;
  put_pack(t, "data.mpf", make_pack({{"mvbin\\mvcfg.mbn", "cfg"}}));
  ASSERT_EQ(build_pack_index(t.engine), 0);
  // Indexing the name is enough to set the flag; nothing has loaded the entry at this point.
  EXPECT_TRUE(t.engine.files->packed_settings);
}

TEST(PackScan, FolderDepthLimit) {
  TestEngine t;
  // Raised above the 32 folders made below, so that the configured depth does not end the scan
  // quietly before the fixed limit is met.
  t.engine.files->pack_folder_depth = 40;
  std::string folder;
  for (int i = 0; i < 32; i++) {
    folder += "pac/";
  }
  // The path is 2 + 32 * 4 + 8 = 138 bytes, well short of the 261 refused in
  // OverlongPathIsRefused, so the depth alone causes the error.
  put_pack(t, folder + "deep.mpf", make_pack({{"a", ""}}));
  EXPECT_EQ(build_pack_index(t.engine), -1);
  EXPECT_EQ(t.engine.errors.message, report_text(t, 104111));
}

// Packs damaged in their header or table are refused, naming the pack; none is read past its end.
TEST(PackScan, DamagedPacksAreRefused) {
  const std::vector<uint8_t> good =
      make_pack({{"a.txt", "AAAA"}, {"b.txt", std::string(5000, 'b')}}, {.store = true});
  PackHeader header;
  // The cases below cut the file or change sizes relative to the true table size, so the header is
  // read from the undamaged pack.
  ASSERT_TRUE(parse_pack_header(good, header));
  const PackEntryInfo b = test::find_entry(good, "b.txt");

  // Each case spoils one thing in a copy of the good pack. Faults in the header or table give
  // 104120 and name the pack; data lying outside the file gives 104100 and names the entry too. In
  // an entry, the length byte, the five bytes of "b.txt" and two single bytes come before the data
  // size, and the data offset is 8 bytes after that: 1 + 5 + 1 + 1 + 8 = 16 bytes from
  // name_position.
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    int32_t code;
  } cases[] = {
      {"header cut short", [](auto& p) { p.resize(10); }, 104120},
      {"table past the file", [&](auto& p) { p.resize(kPackHeaderSize + header.table_size - 1); }, 104120},
      {"table size past the file", [](auto& p) { store_le32(&p[12], 0x7FFFFFF0); }, 104120},
      {"count beyond the table size", [](auto& p) { store_le32(&p[8], 1000); }, 104120},
      {"entries past the stated table size",
       [&](auto& p) { store_le32(&p[12], header.table_size - 3); }, 104120},
      {"name length past the table", [&](auto& p) { p[b.name_position] = encode_name_length(255); }, 104120},
      {"data offset past the file",
       [&](auto& p) { store_le32(&p[b.name_position + 1 + 5 + 1 + 1 + 8], 0xFFFFFF00); }, 104100},
      {"data size past the file",
       [&](auto& p) { store_le32(&p[b.name_position + 1 + 5 + 1 + 1], 0x10000000); }, 104100},
  };
  for (const auto& c : cases) {
    TestEngine t;
    std::vector<uint8_t> pack = good;
    c.damage(pack);
    put_pack(t, "data.mpf", pack);
    EXPECT_EQ(build_pack_index(t.engine), -1) << c.what;
    std::string expected = c.code == 104120 ? report_text(t, 104120, {".\\data.mpf"})
                                            : report_text(t, 104100, {".\\data.mpf", "b.txt"});
    EXPECT_EQ(t.engine.errors.message, expected) << c.what;
    // The log is checked as well as the message shown, since it must also say that the pack is
    // damaged.
    EXPECT_NE(t.read_file("info.txt").find("damaged"), std::string::npos) << c.what;
  }
}

// Every pack is checked at registration before any entry is read, so a fault found while
// registering a later pack is the one reported over a damaged entry of an earlier pack; of two
// damaged entries, the first pack's is reported. No pack stays open after a failed build.
TEST(PackScan, RegistrationFaultsComeBeforeEntryFaults) {
  const std::vector<uint8_t> good = make_pack({{"b.txt", std::string(100, 'b')}}, {.store = true});
  const PackEntryInfo b = test::find_entry(good, "b.txt");
  std::vector<uint8_t> bad_entry = good;
  // Moves the data of b.txt far past the end of the file while the table stays well formed, so the
  // pack registers and fails only when its entries are checked.
  store_le32(&bad_entry[b.name_position + 1 + 5 + 1 + 1 + 8], 0xFFFFFF00);
  PackWriteOptions old;
  old.version = 233;

  // The second pack of the cut header case keeps the four-byte mark; without it the file would be
  // ignored and the damaged entry of a.mpf reported instead.
  const struct {
    const char* what;
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    int32_t code;
    std::string pack;
  } cases[] = {
      {"old version after a damaged entry", bad_entry, make_pack({{"c.txt", "C"}}, old), 104120,
       ".\\b.mpf"},
      {"cut header after a damaged entry", bad_entry, {'M', 'P', 'F', 0, 1, 2}, 104120, ".\\b.mpf"},
      {"two damaged entries", bad_entry, bad_entry, 104100, ".\\a.mpf"},
  };
  for (const auto& c : cases) {
    TestEngine t;
    put_pack(t, "a.mpf", c.first);
    put_pack(t, "b.mpf", c.second);
    EXPECT_EQ(build_pack_index(t.engine), -1) << c.what;
    const std::string expected = c.code == 104100 ? report_text(t, 104100, {c.pack, "b.txt"})
                                                  : report_text(t, c.code, {c.pack});
    EXPECT_EQ(t.engine.errors.message, expected) << c.what;
    EXPECT_TRUE(t.engine.files->open_packs.empty()) << c.what;
  }
}

// More than a megabyte of tables is read on several threads where there are processors for them;
// what is found is the same: every pack's entries answer, and of two damaged packs the first one's
// entry is reported.
TEST(PackScan, LargeTablesReadOnSeveralThreads) {
  constexpr int kPacks = 40;
  const auto name_of = [](int pack, int i) {
    char name[64];
    // Each name is 42 bytes, so 40 packs of 800 entries hold 1344000 bytes of names alone, enough
    // to pass the megabyte.
    std::snprintf(name, sizeof name, "cg\\p%02d\\a_picture_with_a_long_name_%04d.png", pack, i);
    return std::string(name);
  };
  const auto pack_of = [&](int pack, bool damaged) {
    test::FileList files;
    for (int i = 0; i < 800; i++) {
      // The content tells pack and entry apart because the entry number stays below 1000: entry
      // 399 of pack 13 holds "13399".
      files.push_back({name_of(pack, i), std::to_string(pack * 1000 + i)});
    }
    std::vector<uint8_t> bytes = make_pack(files, {.store = true});
    if (damaged) {
      const std::string name = name_of(pack, 400);
      const PackEntryInfo e = test::find_entry(bytes, name);
      store_le32(&bytes[e.name_position + 1 + name.size() + 1 + 1 + 8], 0xFFFFFF00);
    }
    return bytes;
  };
  for (bool damaged : {false, true}) {
    TestEngine t;
    for (int p = 0; p < kPacks; p++) {
      char file[16];
      std::snprintf(file, sizeof file, "d%02d.mpf", p);
      // Two damaged packs far apart in the order: a thread may reach d30.mpf first, yet the report
      // must still name d10.mpf.
      put_pack(t, file, pack_of(p, damaged && (p == 10 || p == 30)));
    }
    if (damaged) {
      EXPECT_EQ(build_pack_index(t.engine), -1);
      EXPECT_EQ(t.engine.errors.message, report_text(t, 104100, {".\\d10.mpf", name_of(10, 400)}));
      continue;
    }
    ASSERT_EQ(build_pack_index(t.engine), 0) << t.engine.errors.message;
    ASSERT_EQ(t.engine.files->index.hashes.size(), size_t{kPacks} * 800);
    for (int p : {0, 13, 26, kPacks - 1}) {
      // The first, a middle and the last entry of a pack, where a mistake in joining the tables of
      // several packs would show.
      for (int i : {0, 399, 799}) {
        EXPECT_EQ(load(t, name_of(p, i)), std::to_string(p * 1000 + i));
      }
    }
  }
}

// A first name long enough to take the room of the entries after it still lies inside the table;
// the table is refused at the next entry, and nothing is written past the names.
TEST(PackScan, NameTakingTheRoomOfLaterEntries) {
  std::vector<uint8_t> pack = make_pack({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  PackHeader header;
  ASSERT_TRUE(parse_pack_header(pack, header));
  const size_t name_size = header.table_size - kEntryFixedSize - 5;
  // The length is stored through a cast to one byte. Were it larger, the cast would drop its high
  // bits and the test would damage the table in some other way.
  ASSERT_LE(name_size, kMaxNameBytes);
  pack[kPackHeaderSize + 4] = encode_name_length(static_cast<uint8_t>(name_size));
  TestEngine t;
  put_pack(t, "data.mpf", pack);
  EXPECT_EQ(build_pack_index(t.engine), -1);
  EXPECT_EQ(t.engine.errors.message, report_text(t, 104120, {".\\data.mpf"}));
  // Code 104120 covers several faults, so the log text is what proves the refusal came from the
  // entry after the long name.
  EXPECT_NE(t.read_file("info.txt").find("an entry runs past the entry table"), std::string::npos);
}

TEST(PackScan, OverlongPathIsRefused) {
  TestEngine t;
  // The pac folder is needed for the length: beside the game, the same 255-byte name would give a
  // path of only 257 bytes.
  std::string name = std::string(251, 'x') + ".mpf";  // ".\pac\" and 255 bytes: 261
  put_pack(t, "pac/" + name, make_pack({{"a", ""}}));
  EXPECT_EQ(build_pack_index(t.engine), -1);
  EXPECT_EQ(t.engine.errors.message, report_text(t, 901040, {".\\pac\\" + name}));
}

}  // namespace
}  // namespace mv
