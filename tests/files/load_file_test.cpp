/*
 * Drives load_file through its sources (cache, compiler items, loose files, packs) and through
 * damaged pack entries. Packs are built in memory, altered at byte offsets taken from their own
 * table, written to the engine's folder and indexed before the load, because lookups go through
 * that index. Outcomes are read from the return code (0 loaded, -1 not found, -2 damaged, -3 a
 * source or compression it does not know), the record's buffer, the last error message and
 * info.txt.
 */
#include "files/load_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "files/file_lookup.h"
#include "files/pack_index.h"
#include "pack_fixture.h"
#include "core/engine.h"
#include "files/files_state.h"

namespace mv {
namespace {

using test::as_text;
using test::make_pack;
using test::noise;
using test::put_pack;
using test::report_text;
using test::TestEngine;

// [%s] ファイルに破損が見つかりました。修復を試みます。
const char kDamageFound[] =
    "[%s] \x83t\x83@\x83" "C\x83\x8B\x82\xC9\x94j\x91\xB9\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8"
    "\x82\xDC\x82\xB5\x82\xBD\x81" "B\x8F" "C\x95\x9C\x82\xF0\x8E\x8E\x82\xDD\x82\xDC\x82\xB7\x81" "B";
// [%s] ファイルの修復に成功しました。
const char kRepairSucceeded[] =
    "[%s] \x83t\x83@\x83" "C\x83\x8B\x82\xCC\x8F" "C\x95\x9C\x82\xC9\x90\xAC\x8C\xF7\x82\xB5\x82"
    "\xDC\x82\xB5\x82\xBD\x81" "B";

// Gives the line as info.txt holds it, newline included, so a search for it matches the whole
// message with the name filled in.
std::string log_line(const char* format, const char* name) {
  return format_text(format, std::initializer_list<FormatArg>{name}) + "\n";
}

// Adds sources for one name from the weakest to the strongest and leaves the earlier ones in
// place, so each load shows that the newcomer wins: pack, then loose file, then compiler item,
// then cache.
TEST(LoadFile, SourcesInOrder) {
  TestEngine t;
  put_pack(t, "data.mpf", make_pack({{"cgsys\\white.png", "packed"}, {"only.txt", "pack only"}}));
  ASSERT_EQ(build_pack_index(t.engine), 0);
  FileRecord record;
  ASSERT_EQ(load_file(t.engine, record, "cgsys\\white.png", true, true), 0);
  EXPECT_EQ(as_text(record.data), "packed");
  EXPECT_EQ(record.source, kSourcePack);
  EXPECT_EQ(record.type, 2);

  t.write_file("CGSYS/White.PNG", "loose");
  ASSERT_EQ(load_file(t.engine, record, "cgsys\\white.png", true, true), 0);
  EXPECT_EQ(as_text(record.data), "loose");
  EXPECT_EQ(record.source, kSourceLoose);

  // The item's name differs in case from the one requested, so this also shows that compiler items
  // match regardless of case.
  t.engine.files->compiler_items.push_back({"CGSYS\\white.png", {'c'}});
  ASSERT_EQ(load_file(t.engine, record, "cgsys\\white.png", true, true), 0);
  EXPECT_EQ(as_text(record.data), "c");
  EXPECT_EQ(record.source, kSourceCompiler);

  t.engine.files->cache[2].slots.push_back({"cgsys\\white.png", {'k'}, 2});
  ASSERT_EQ(load_file(t.engine, record, "cgsys\\white.png", true, true), 0);
  EXPECT_EQ(as_text(record.data), "k");
  EXPECT_EQ(record.source, kSourceCache);
  EXPECT_EQ(record.group, 2);
  EXPECT_EQ(record.size, 1);
  EXPECT_EQ(t.engine.files->cache[2].slots[0].data.size(), 1u);  // the cache keeps its own

  // A name held by the pack alone still falls through the three stronger sources.
  ASSERT_EQ(load_file(t.engine, record, "only.txt", true, true), 0);
  EXPECT_EQ(as_text(record.data), "pack only");
  EXPECT_TRUE(t.dialogs->records.empty());
}

TEST(LoadFile, LooseFilesIgnoringCaseInsideTheDataFolderOnly) {
  TestEngine t;
  t.write_file("CG/Bg01.PNG", "bg");
  t.write_file("secret.txt", "s");
  // Moving the data folder one level down leaves secret.txt and the first Bg01.PNG as real files
  // just outside it. A lookup that escaped the folder would therefore find something instead of
  // failing by accident.
  t.engine.paths.data_folder = (t.dir / "game").string() + "/";
  t.write_file("game/Cg/BG01.png", "game bg");
  FileRecord record;
  ASSERT_EQ(load_file(t.engine, record, "cg\\bg01.png", true, true), 0);
  EXPECT_EQ(as_text(record.data), "game bg");
  ASSERT_EQ(find_loose_file(t.engine, record, "cg\\bg01.png", true), kSourceLoose);
  EXPECT_EQ(record.type, 2);
  // The paths climb out directly, start at the root, and climb out after entering a real folder;
  // the last names a folder, which is not a loadable file.
  for (const char* outside : {"..\\secret.txt", "\\secret.txt", "cg\\..\\..\\secret.txt", "cg"}) {
    EXPECT_EQ(load_file(t.engine, record, outside, false, true), -1) << outside;
  }
}

// Folder listings are kept between lookups and read again when the folder changes.
TEST(LoadFile, LooseFolderListingsFollowTheFolder) {
  TestEngine t;
  t.write_file("CG/A.PNG", "a");
  FileRecord record;
  // This miss makes the engine list CG while b.png is absent, so the next load succeeds only if
  // that listing is read again.
  EXPECT_EQ(find_loose_file(t.engine, record, "cg\\b.png", false), 0);
  t.write_file("CG/B.PNG", "b");  // within the same tick of the folder's time, too
  ASSERT_EQ(load_file(t.engine, record, "cg\\b.png", true, true), 0);
  EXPECT_EQ(as_text(record.data), "b");

  // A folder whose time is old is trusted until the time moves.
  const std::filesystem::path cg = t.dir / "CG";
  // An hour is well clear of the file system's time resolution, so the listing taken at the next
  // lookup counts as settled.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(cg, old);
  EXPECT_EQ(find_loose_file(t.engine, record, "cg\\c.png", false), 0);
  t.write_file("CG/C.PNG", "c");
  // Creating C.PNG moved the folder's time; putting the old time back hides the change, and the
  // miss that follows proves the kept listing was used.
  std::filesystem::last_write_time(cg, old);
  EXPECT_EQ(find_loose_file(t.engine, record, "cg\\c.png", false), 0) << "the listing was kept";
  std::filesystem::last_write_time(cg, old + std::chrono::seconds(1));
  EXPECT_EQ(find_loose_file(t.engine, record, "cg\\c.png", false), kSourceLoose);
  // With the folder gone, a name that was in the kept listing must no longer be found.
  std::filesystem::remove_all(cg);
  EXPECT_EQ(find_loose_file(t.engine, record, "cg\\a.png", false), 0);
}

// The Shift-JIS bytes of the request and the UTF-8 bytes on disk differ, so a match needs a
// conversion as well as the case folding that Title.PNG calls for.
TEST(LoadFile, JapaneseNamesAreFoundUnderTheirUtf8Spelling) {
  TestEngine t;
  t.write_file("\xE7\x94\xBB\xE5\x83\x8F/Title.PNG", "title");  // 画像/Title.PNG on disk
  FileRecord record;
  // The engine's name is Shift-JIS: 画像\title.png
  ASSERT_EQ(load_file(t.engine, record, "\x89\xE6\x91\x9C\\title.png", true, true), 0);
  EXPECT_EQ(as_text(record.data), "title");
}

TEST(LoadFile, MissingName) {
  TestEngine t;
  ASSERT_EQ(build_pack_index(t.engine), 0);
  FileRecord record;
  // The fourth argument decides whether a failure is reported: with false the result is still -1
  // but no dialog appears, with true the same miss leaves error 104060.
  EXPECT_EQ(load_file(t.engine, record, "nothing.png", false, true), -1);
  EXPECT_TRUE(t.dialogs->records.empty());
  EXPECT_EQ(load_file(t.engine, record, "nothing.png", true, true), -1);
  EXPECT_EQ(t.engine.errors.message, report_text(t, 104060, {"nothing.png"}));
  EXPECT_TRUE(record.data.empty());
}

TEST(LoadFile, NameCaseAndHash) {
  TestEngine t;
  // A pack whose stored name has upper-case letters but the hash of the canonical name.
  std::vector<uint8_t> pack = make_pack({{"cg\\bg.png", "bg"}});
  PackEntryInfo e = test::find_entry(pack, "cg\\bg.png");
  // name_position is the name's length byte, so the name itself starts one further on. Both
  // spellings have nine bytes, which lets the new one overwrite the old without moving the rest of
  // the table; the hash stays that of the lower-case name.
  encode_pack_name("CG\\Bg.PNG", &pack[e.name_position + 1]);
  put_pack(t, "data.mpf", pack);
  ASSERT_EQ(build_pack_index(t.engine), 0);
  FileRecord record;
  EXPECT_EQ(load_file(t.engine, record, "cg\\bg.png", true, true), 0);
  EXPECT_EQ(as_text(record.data), "bg");
  EXPECT_EQ(load_file(t.engine, record, "CG\\bg.png", false, true), -1);  // another CRC-32
}

// A false last argument makes load_file skip its own search and trust the source and position that
// find_pack_entry left in the record. Calling it so without a filled record breaks that contract;
// a source number it does not know, such as 9, gives -3 and an empty buffer.
TEST(LoadFile, ResolvedByTheCaller) {
  TestEngine t;
  put_pack(t, "data.mpf", make_pack({{"se\\a.ogg", "ogg"}}));
  ASSERT_EQ(build_pack_index(t.engine), 0);
  FileRecord record;
  ASSERT_EQ(find_pack_entry(t.engine, record, "se\\a.ogg"), kSourcePack);
  EXPECT_EQ(record.type, 6);
  ASSERT_EQ(load_file(t.engine, record, "se\\a.ogg", true, false), 0);
  EXPECT_EQ(as_text(record.data), "ogg");
  record.source = 9;
  EXPECT_EQ(load_file(t.engine, record, "se\\a.ogg", true, false), -3);
  EXPECT_TRUE(record.data.empty());
}

// One way to damage an entry and the result load_file must give. For a compressed entry the
// offsets count into the zlib stream, not the plain data.
struct Damage {
  const char* what;
  bool compress;
  bool recovery;
  std::vector<size_t> offsets;  // in the stored bytes
  int result;                   // 0 repaired
};

// One entry of 5000 bytes, damaged on purpose after the pack was written.
TEST(LoadFile, DamagedEntries) {
  const std::string text = noise(5000);
  // The record can rebuild one 1024-byte block. Offsets 1024 and 2047 both fall in block 1, so
  // they are mended; 10 and 3000 fall in blocks 0 and 2, which is one too many. Offset 4999 is in
  // block 4, which holds just 904 bytes.
  const Damage cases[] = {
      {"stored, one byte, record", false, true, {1500}, 0},
      {"stored, one block twice, record", false, true, {1024, 2047}, 0},
      {"stored, last short block, record", false, true, {4999}, 0},
      {"stored, two blocks, record", false, true, {10, 3000}, -2},
      {"stored, no record", false, false, {1500}, -2},
      {"compressed, one byte, record", true, true, {40}, 0},
      {"compressed, two blocks, record", true, true, {40, 2100}, -2},
      {"compressed, no record", true, false, {40}, -2},
  };
  for (const Damage& c : cases) {
    TestEngine t;
    PackWriteOptions options;
    options.store = !c.compress;
    options.recovery = c.recovery;
    // Compressible text, long enough for more than two blocks of stream.
    std::string data = c.compress ? noise(20000) : text;
    if (c.compress) {
      // Fixing every second byte lets zlib shrink the data, while the random other half keeps the
      // stream long enough to reach offset 2100 in a third block.
      for (size_t i = 0; i < data.size(); i += 2) {
        data[i] = 'z';
      }
    }
    std::vector<uint8_t> pack = make_pack({{"bg\\x.bmp", data}}, options);
    PackEntryInfo e = test::find_entry(pack, "bg\\x.bmp");
    ASSERT_EQ(e.fields.compression, c.compress ? kCompressionZlib : kCompressionStored) << c.what;
    ASSERT_GT(stored_byte_count(e.fields), 2100u) << c.what;
    for (size_t at : c.offsets) {
      // Flipping all bits guarantees that the byte changes, whatever it held.
      pack[e.fields.data_offset + at] ^= 0xFF;
    }
    put_pack(t, "data.mpf", pack);
    // The table is untouched, so indexing must still succeed and the damage come to light at the
    // load.
    ASSERT_EQ(build_pack_index(t.engine), 0) << c.what;

    FileRecord record;
    int result = load_file(t.engine, record, "bg\\x.bmp", true, true);
    EXPECT_EQ(result, c.result) << c.what;
    std::string log = t.read_file("info.txt");
    if (c.result == 0) {
      EXPECT_EQ(as_text(record.data), data) << c.what;
      EXPECT_NE(log.find(log_line(kDamageFound, "bg\\x.bmp")), std::string::npos) << c.what;
      EXPECT_NE(log.find(log_line(kRepairSucceeded, "bg\\x.bmp")), std::string::npos) << c.what;
      EXPECT_TRUE(t.dialogs->records.empty()) << c.what;
    } else {
      EXPECT_TRUE(record.data.empty()) << c.what;
      EXPECT_EQ(t.engine.errors.message, report_text(t, 104100, {".\\data.mpf", "bg\\x.bmp"}))
          << c.what;
      EXPECT_EQ(log.find(log_line(kRepairSucceeded, "bg\\x.bmp")), std::string::npos) << c.what;
      // The damage notice announces a repair attempt, so it is expected exactly when the entry has
      // a record; without one the load goes straight to error 104100.
      EXPECT_EQ(log.find(log_line(kDamageFound, "bg\\x.bmp")) != std::string::npos, c.recovery)
          << c.what;
    }
  }
}

// Entries whose fields are damaged in ways the table check at start cannot see.
TEST(LoadFile, DamagedEntryFields) {
  const std::string data = noise(3000);
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&, const PackEntryInfo&)> damage;
    int32_t code;
    int result;
  } cases[] = {
      {"compression byte 2", [](auto& p, const auto& e) { p[e.name_position + 1 + 5 + 1] = 2; },
       901040, -3},
      {"parity size neither 0 nor 1024",
       [](auto& p, const auto& e) {
         // Spoils the data so that the load has to turn to the recovery record, whose own fault is
         // what this case is about.
         p[e.fields.data_offset] ^= 1;
         // The record follows the stored bytes, and a plain entry stores plain_size of them. Its
         // first word is the parity size.
         store_le32(&p[e.fields.data_offset + e.fields.plain_size], 512);
       },
       104100, -2},
      {"recovery record cut short",
       [](auto& p, const auto& e) {
         p[e.fields.data_offset] ^= 1;
         // Leaves 100 bytes of a record that needs 1044: two words, three block checks of 4 bytes
         // and 1024 bytes of parity. It works because the pack's single entry ends with its
         // record.
         p.resize(e.fields.data_offset + e.fields.plain_size + 100);
       },
       104100, -2},
      {"block count not the data's",
       [](auto& p, const auto& e) {
         p[e.fields.data_offset] ^= 1;
         // The second word is the block count. 3000 bytes make three blocks (1024, 1024 and 952),
         // so the claimed million must be refused before it is used to find the checks or the
         // parity.
         store_le32(&p[e.fields.data_offset + e.fields.plain_size + 4], 1000000);
       },
       104100, -2},
  };
  for (const auto& c : cases) {
    TestEngine t;
    std::vector<uint8_t> pack = make_pack({{"x.bin", data}}, {.store = true, .recovery = true});
    PackEntryInfo e = test::find_entry(pack, "x.bin");
    c.damage(pack, e);
    put_pack(t, "data.mpf", pack);
    ASSERT_EQ(build_pack_index(t.engine), 0) << c.what;
    FileRecord record;
    EXPECT_EQ(load_file(t.engine, record, "x.bin", true, true), c.result) << c.what;
    EXPECT_TRUE(record.data.empty());
    // Error 901040 names just the pack, while 104100 names the pack and the entry.
    std::string expected = c.code == 901040 ? report_text(t, 901040, {".\\data.mpf"})
                                            : report_text(t, 104100, {".\\data.mpf", "x.bin"});
    EXPECT_EQ(t.engine.errors.message, expected) << c.what;
  }
}

TEST(LoadFile, CompressedStreamThatInflatesShortOrLong) {
  for (bool longer : {false, true}) {
    TestEngine t;
    std::vector<uint8_t> pack = make_pack({{"x.txt", std::string(4000, 'q')}});
    PackEntryInfo e = test::find_entry(pack, "x.txt");
    ASSERT_EQ(e.fields.compression, kCompressionZlib);
    // Skips the length byte, the five name bytes, the type and the compression byte to reach the
    // plain size. The stream still yields 4000 bytes: a claim of 4100 leaves it 100 short, a claim
    // of 3000 makes it overrun.
    store_le32(&pack[e.name_position + 1 + 5 + 2], longer ? 4100 : 3000);
    put_pack(t, "data.mpf", pack);
    ASSERT_EQ(build_pack_index(t.engine), 0);
    FileRecord record;
    EXPECT_EQ(load_file(t.engine, record, "x.txt", true, true), -2);
    EXPECT_TRUE(record.data.empty());
    // Output beyond the plain size is the buffer error; a shorter one is damage.
    EXPECT_EQ(t.engine.errors.message, longer ? report_text(t, 104100, {".\\data.mpf", "x.txt"})
                                              : report_text(t, 900040, {"x.txt"}));
  }
}

// Damage that makes the stream run past its plain size is damage like any other: the record
// mends it before the overrun is blamed on the entry.
TEST(LoadFile, DamageThatOverrunsThePlainSizeIsRepaired) {
  // Repeating every third byte makes the data compressible, so the entry is deflated and there is
  // a stream to damage.
  std::string data = noise(6000);
  for (size_t i = 0; i < data.size(); i += 3) {
    data[i] = 'a';
  }
  std::vector<uint8_t> clean = make_pack({{"x.txt", data}}, {.recovery = true});
  PackEntryInfo e = test::find_entry(clean, "x.txt");
  ASSERT_EQ(e.fields.compression, kCompressionZlib);
  std::vector<uint8_t> stream(clean.begin() + e.fields.data_offset,
                              clean.begin() + e.fields.data_offset + e.fields.stored_size);
  // The first damaged byte (searched for, since which flip overruns depends on the stream) that
  // makes one-call inflation report a full buffer.
  size_t at = 0;
  // Starts after the two-byte zlib header and stops below 1024, so the damage stays within the
  // first recovery block. Zero can then stand for nothing found.
  for (size_t i = 2; i < std::min<size_t>(stream.size(), 1000) && at == 0; i++) {
    std::vector<uint8_t> damaged = stream;
    damaged[i] ^= 0x55;
    std::vector<uint8_t> out(data.size());
    // uncompress reads the buffer's capacity from size and overwrites it with the output length,
    // so it is set again for each attempt.
    uLongf size = out.size();
    if (uncompress(out.data(), &size, damaged.data(), damaged.size()) == Z_BUF_ERROR) {
      at = i;
    }
  }
  ASSERT_NE(at, 0u) << "no damage in the first KiB overruns";
  TestEngine t;
  std::vector<uint8_t> pack = clean;
  // Must be the same flip as in the search, since another value at this offset might not overrun.
  pack[e.fields.data_offset + at] ^= 0x55;
  put_pack(t, "data.mpf", pack);
  ASSERT_EQ(build_pack_index(t.engine), 0);
  FileRecord record;
  ASSERT_EQ(load_file(t.engine, record, "x.txt", true, true), 0) << t.engine.errors.message;
  EXPECT_EQ(as_text(record.data), data);
  EXPECT_NE(t.read_file("info.txt").find(log_line(kRepairSucceeded, "x.txt")), std::string::npos);
}

// Returns the process's highest resident memory so far, which Linux gives in KiB. It does not fall
// when memory is freed, so a difference between two calls shows growth beyond the earlier peak.
long peak_memory_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A plain size the stream can never fill is refused without allocating it first.
TEST(LoadFile, ClaimedPlainSizeIsNotAllocatedUpFront) {
  TestEngine t;
  std::vector<uint8_t> pack = make_pack({{"x.bin", noise(3 << 20)}}, {.store = true});
  PackEntryInfo e = test::find_entry(pack, "x.bin");
  // Points at the compression byte, past the length byte, the five bytes of x.bin and the type.
  // The plain size follows at +1 and the stored size at +5.
  uint8_t* fields = &pack[e.name_position + 1 + 5 + 1];
  fields[0] = kCompressionZlib;
  store_le32(fields + 1, INT32_MAX);  // plain size: 2 GiB
  // The stored size becomes the 3 MiB really there. Those bytes are unchanged, so their checksum
  // still fits and the refusal has to come from inflating noise that is no zlib stream.
  store_le32(fields + 5, e.fields.plain_size);
  put_pack(t, "data.mpf", pack);
  ASSERT_EQ(build_pack_index(t.engine), 0);
  // Taken once the pack is built and indexed, so that the test's own buffers are not charged to
  // the load.
  const long before = peak_memory_kib();
  FileRecord record;
  EXPECT_EQ(load_file(t.engine, record, "x.bin", true, true), -2);
  EXPECT_EQ(t.engine.errors.message, report_text(t, 104100, {".\\data.mpf", "x.bin"}));
  // 256 MiB leaves ample room for reading a 3 MiB entry, yet lies far below the 2 GiB that filling
  // the claimed size would take.
  EXPECT_LT(peak_memory_kib() - before, 256 * 1024) << "KiB of peak memory grew by";
}

}  // namespace
}  // namespace mv
