#include "files/pack_format.h"

#include <gtest/gtest.h>

#include <set>

#include "common/checksum.h"
#include "files/load_file.h"
#include "files/pack_index.h"
#include "files/pack_keys.h"
#include "files/recovery_record.h"
#include "pack_fixture.h"

namespace mv {
namespace {

using test::make_pack;
using test::noise;

TEST(PackKeys, PermutationIsTheIdentityWithTwelveSwappedPairs) {
  std::set<uint8_t> values(kNameLengthPermutation.begin(), kNameLengthPermutation.end());
  EXPECT_EQ(values.size(), 256u);
  int moved = 0;
  for (size_t i = 0; i < 256; i++) {
    if (kNameLengthPermutation[i] != i) {
      moved++;
      EXPECT_EQ(kNameLengthPermutation[kNameLengthPermutation[i]], i);  // a swap, not a cycle
    }
  }
  EXPECT_EQ(moved, 24);
  for (int n = 0; n < 256; n++) {
    EXPECT_EQ(decode_name_length(encode_name_length(static_cast<uint8_t>(n))), n);
    EXPECT_EQ(decode_name_byte(encode_name_byte(static_cast<uint8_t>(n))), n);
  }
}

TEST(PackWriter, WritesTheTableTheReaderExpects) {
  const std::string big = std::string(3000, 'a') + noise(100);
  std::vector<uint8_t> pack = make_pack(
      {{"cgsys\\white.png", "PNG!"}, {"mvbin\\mvs.mbn", big}, {"\x83\x5C\x5C.txt", "sjis"}});
  PackHeader header;
  ASSERT_TRUE(has_pack_magic(pack));
  ASSERT_TRUE(parse_pack_header(pack, header));
  EXPECT_EQ(header.version, 234);
  EXPECT_EQ(header.entry_count, 3u);
  EXPECT_EQ(check_pack_table_bounds(header, pack.size()), nullptr);

  PackEntryInfo png = test::find_entry(pack, "cgsys\\white.png");
  EXPECT_EQ(png.hash, crc32("cgsys\\white.png"));
  EXPECT_EQ(png.type, 2);
  EXPECT_EQ(png.fields.compression, kCompressionStored);  // too small to shrink
  EXPECT_EQ(pack[png.name_position], encode_name_length(15));

  PackEntryInfo script = test::find_entry(pack, "mvbin\\mvs.mbn");
  EXPECT_EQ(script.fields.compression, kCompressionZlib);
  EXPECT_EQ(script.fields.plain_size, big.size());
  EXPECT_LT(script.fields.stored_size, big.size());
  EXPECT_EQ(script.fields.checksum, adler32(1, pack.data() + script.fields.data_offset,
                                            script.fields.stored_size));
  // A name whose double-byte character ends in 0x5C keeps it.
  EXPECT_EQ(test::find_entry(pack, "\x83\x5C\x5C.txt").fields.plain_size, 4u);
}

// Entries larger than a chunk, and larger than what the writer keeps whole, stream through in
// pieces: the pack is the same with or without threads, and the engine reads every entry back.
TEST(PackWriter, LargeEntriesTheSameWhateverTheThreads) {
  std::string text;
  for (uint64_t i = 0; text.size() < (size_t{9} << 20) + 12345; i++) {
    text += "line " + std::to_string(i * 7919 % 100003) + " of the script\n";
  }
  const test::FileList files = {
      {"a\\text3.txt", text.substr(0, (size_t{3} << 20) + 77)},  // kept whole, three chunks
      {"b\\text9.txt", text},                                     // written as it comes
      // Its start shrinks, so it is deflated; the whole does not: rewritten plain.
      {"c\\noise16.bin", std::string(3072, '\0') + noise((size_t{16} << 20) + 5)},
      {"d\\empty.txt", ""},
      {"e\\small.txt", "small"},
  };
  PackWriteOptions options{.level = 1, .recovery = true};
  const std::vector<uint8_t> alone = make_pack(files, options);
  options.threads = 4;
  EXPECT_TRUE(make_pack(files, options) == alone);

  EXPECT_EQ(test::find_entry(alone, "b\\text9.txt").fields.compression, kCompressionZlib);
  EXPECT_EQ(test::find_entry(alone, "c\\noise16.bin").fields.compression, kCompressionStored);
  test::TestEngine t;
  test::put_pack(t, "data.mpf", alone);
  ASSERT_EQ(build_pack_index(t.engine), 0);
  for (const auto& [name, bytes] : files) {
    FileRecord record;
    ASSERT_EQ(load_file(t.engine, record, name, true, true), 0) << name;
    EXPECT_TRUE(test::as_text(record.data) == bytes) << name;
  }
}

// Compressed formats are stored without trying, known by their names or by a first block that
// does not shrink; pictures, sounds and texts that do shrink are still deflated. The engine
// reads every entry back.
TEST(PackWriter, StoresCompressedFormatsWithoutTrying) {
  const std::string text(200000, 'a');
  const test::FileList files = {
      {"cg\\bg.png", text},        // would shrink, but a PNG is compressed already
      {"cg\\ev.jpg", text},
      {"mov\\op.mpg", text},
      {"bgm\\theme.ogg", text},
      {"data\\noise.bin", noise(300000)},  // its first block does not shrink
      {"cg\\bg.bmp", text},
      {"se\\click.wav", text},
      {"scr\\main.txt", text},
      {"data\\tail.bin", text + noise(300000)},  // its start shrinks
  };
  const std::vector<uint8_t> pack = make_pack(files, {.level = 6, .threads = 2});
  const struct {
    const char* name;
    uint8_t compression;
  } expected[] = {
      {"cg\\bg.png", kCompressionStored},     {"cg\\ev.jpg", kCompressionStored},
      {"mov\\op.mpg", kCompressionStored},    {"bgm\\theme.ogg", kCompressionStored},
      {"data\\noise.bin", kCompressionStored}, {"cg\\bg.bmp", kCompressionZlib},
      {"se\\click.wav", kCompressionZlib},    {"scr\\main.txt", kCompressionZlib},
      {"data\\tail.bin", kCompressionZlib},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(test::find_entry(pack, e.name).fields.compression, e.compression) << e.name;
  }
  test::TestEngine t;
  test::put_pack(t, "data.mpf", pack);
  ASSERT_EQ(build_pack_index(t.engine), 0);
  for (const auto& [name, bytes] : files) {
    FileRecord record;
    ASSERT_EQ(load_file(t.engine, record, name, true, true), 0) << name;
    EXPECT_TRUE(test::as_text(record.data) == bytes) << name;
  }
}

TEST(PackWriter, RefusesWhatTheEngineCouldNotIndex) {
  const struct {
    std::vector<std::string> names;
    const char* fault;
  } cases[] = {
      {{"a.txt", "a.txt"}, "the same name twice"},
      {{"Upper.txt"}, "upper-case"},
      {{std::string(256, 'x')}, "255 bytes"},
      {{""}, "empty"},
  };
  for (const auto& c : cases) {
    std::vector<PackSource> files;
    for (const std::string& n : c.names) {
      files.push_back({n, {}});
    }
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(write_pack(files, {}, out, error));
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

TEST(PackWriter, CanonicalNames) {
  EXPECT_EQ(canonical_pack_name("CG/Bg01.PNG"), "cg\\bg01.png");
  // The trail byte of a double-byte character is neither a letter nor a separator.
  EXPECT_EQ(canonical_pack_name("\x83\x41/A"), "\x83\x41\\a");
}

TEST(RecoveryRecord, RebuildsOneDamagedBlockOnly) {
  const std::string text = noise(3 * 1024 + 100);
  const std::vector<uint8_t> original(text.begin(), text.end());
  std::vector<uint8_t> record;
  append_recovery_record(original, true, record);
  ASSERT_EQ(load_le32(record.data()), 1024u);
  ASSERT_EQ(load_le32(record.data() + 4), 4u);
  std::span<const uint8_t> checks(record.data() + 8, 8);
  std::span<const uint8_t> parity(record.data() + 16, 1024);

  const struct {
    std::vector<size_t> damaged;
    bool repaired;
  } cases[] = {
      {{5}, true},                 // first block
      {{3 * 1024 + 99}, true},     // the short last block
      {{1024, 1500, 2047}, true},  // several bytes of one block
      {{10, 2000}, false},         // two blocks
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> data = original;
    for (size_t at : c.damaged) {
      data[at] ^= 0x5A;
    }
    repair_blocks(data, checks, parity);
    EXPECT_EQ(data == original, c.repaired) << c.damaged[0];
  }

  std::vector<uint8_t> none;
  append_recovery_record(original, false, none);
  EXPECT_EQ(none, std::vector<uint8_t>(4, 0));
}

}  // namespace
}  // namespace mv
