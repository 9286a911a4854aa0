/*
 * Tests how the engine finds a pack appended to its own executable, and how such a file is made.
 * The image holds a tagged field with the size it had before the pack was added; detection looks
 * for a block at that offset, and the block says where the pack begins. The helpers build such
 * images in memory, and the tests write them out as the game's executable. Detection has to run
 * before the pack index is built, because its result decides which packs are indexed.
 */
#include "files/appended_archive.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "files/embedded_resource.h"
#include "files/load_file.h"
#include "files/pack_index.h"
#include "pack_fixture.h"
#include "core/engine.h"
#include "files/files_state.h"

namespace mv {
namespace {

using test::as_text;
using test::make_pack;
using test::TestEngine;

// Bytes standing in for an engine image: some code, the tagged field, more code.
std::vector<uint8_t> fake_engine(size_t size = 3000) {
  // The size field directly follows the tag, here at offset 1000, and starts with the unpatched
  // value, as in an engine nothing has been appended to.
  std::vector<uint8_t> image(size, 0x90);
  std::copy(std::begin(kRecordedSizeTag), std::end(kRecordedSizeTag), image.begin() + 1000);
  store_le32(&image[1000 + sizeof kRecordedSizeTag], kUnpatchedRecordedSize);
  return image;
}

// Reads the word behind the first tag. The image must contain the tag, since the search result is
// used unchecked.
int32_t recorded_size_of(const std::vector<uint8_t>& image) {
  auto at = std::search(image.begin(), image.end(), std::begin(kRecordedSizeTag),
                        std::end(kRecordedSizeTag));
  return static_cast<int32_t>(load_le32(&*(at + sizeof kRecordedSizeTag)));
}

// Writes the 12-byte block header at `at`: tag, offset, screen-saver word. The offset counts from
// the start of the block, so a block at 3000 with offset 12 puts the pack at 3012.
std::vector<uint8_t> with_block(std::vector<uint8_t> image, uint32_t at, uint32_t offset,
                                uint32_t screen_saver) {
  // Only ever grows the image, with room for the header and 40 more bytes; a block at 4 overwrites
  // the start and leaves the size at 3000.
  image.resize(std::max<size_t>(image.size(), at + 12 + 40));
  std::copy(kAppendedBlockTag, kAppendedBlockTag + 4, image.begin() + at);
  store_le32(&image[at + 4], offset);
  store_le32(&image[at + 8], screen_saver);
  return image;
}

TEST(AppendedArchive, TheBuiltEngineHoldsTheUnpatchedSize) {
  EXPECT_EQ(embedded_recorded_size(), kUnpatchedRecordedSize);
}

TEST(AppendedArchive, Detection) {
  const std::vector<uint8_t> plain = fake_engine();
  // Each refused case breaks one condition. In the fourth the block starts one byte late, at 3001,
  // so no tag is found at 3000; the fifth and the last have a block, but the recorded size itself
  // rules it out.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    int32_t recorded;
    bool in_use;
    uint32_t base;
    bool screen_saver;
  } cases[] = {
      {"block behind the image", with_block(plain, 3000, 12, 0), 3000, true, 3012, false},
      {"block with a screen-saver word", with_block(plain, 3000, 20, 1), 3000, true, 3020, true},
      {"no block: actual size is the recorded one", plain, 3000, false, 0, false},
      {"no tag at the recorded size", with_block(plain, 3001, 12, 0), 3000, false, 0, false},
      {"recorded size 4 is never used", with_block(plain, 4, 12, 0), 4, false, 0, false},
      {"recorded size beyond the file", plain, 9000, false, 0, false},
      {"negative recorded size", with_block(plain, 3000, 12, 0), -5, false, 0, false},
  };
  for (const auto& c : cases) {
    TestEngine t;
    t.engine.paths.executable_path = t.write_file("game", as_text(c.file)).string();
    detect_appended_archive(t.engine, c.recorded);
    EXPECT_EQ(t.engine.paths.appended_archive_in_use, c.in_use) << c.what;
    EXPECT_EQ(t.engine.paths.archive_base_offset, c.base) << c.what;
    EXPECT_EQ(t.engine.paths.screen_saver_mode, c.screen_saver) << c.what;
    EXPECT_EQ(t.engine.files->packed_settings, c.in_use) << c.what;
    // An executable without a pack is normal and stays silent; only a recorded size of zero brings
    // up a box, as the next test shows.
    EXPECT_TRUE(t.dialogs->records.empty()) << c.what;
  }
}

TEST(AppendedArchive, RecordedSizeZeroShowsTheBox) {
  TestEngine t;
  t.engine.paths.executable_path = t.write_file("game", as_text(fake_engine())).string();
  detect_appended_archive(t.engine, 0);
  EXPECT_FALSE(t.engine.paths.appended_archive_in_use);
  ASSERT_EQ(t.dialogs->records.size(), 1u);
  EXPECT_EQ(t.dialogs->records[0].text, "FS");
  EXPECT_EQ(t.dialogs->records[0].caption, "");
}

TEST(AppendedArchive, AppendedPackIsTheOnlyOne) {
  TestEngine t;
  std::vector<uint8_t> exe;
  std::string error;
  ASSERT_TRUE(append_archive(fake_engine(), make_pack({{"cgsys\\white.png", "appended"}}), exe, error))
      << error;
  // Appending again replaces the archive.
  std::vector<uint8_t> again;
  ASSERT_TRUE(append_archive(exe, make_pack({{"cgsys\\white.png", "inside"}}), again, error)) << error;
  // Still the size of the bare engine: the second call dropped the first pack and did not count it
  // as part of the image.
  EXPECT_EQ(recorded_size_of(again), 3000);

  t.engine.paths.executable_path = t.write_file("game", as_text(again)).string();
  // Two rivals for the same name, a pack beside the game and a loose file. "beside.txt" exists
  // only in the rival pack, so failing to load it shows that this pack is ignored and not merely
  // outranked.
  test::put_pack(t, "data.mpf", make_pack({{"cgsys\\white.png", "beside"}, {"beside.txt", "b"}}));
  t.write_file("cgsys/white.png", "loose");
  detect_appended_archive(t.engine, recorded_size_of(again));
  ASSERT_TRUE(t.engine.paths.appended_archive_in_use);
  ASSERT_EQ(build_pack_index(t.engine), 0) << t.engine.errors.message;
  ASSERT_EQ(t.engine.files->packs.size(), 1u);
  // The path "\x01" marks the pack that lies inside the executable, in place of a file name.
  EXPECT_EQ(t.engine.files->packs[0].path, "\x01");

  FileRecord record;
  ASSERT_EQ(load_file(t.engine, record, "cgsys\\white.png", true, true), 0);
  EXPECT_EQ(as_text(record.data), "inside");
  EXPECT_EQ(load_file(t.engine, record, "beside.txt", false, true), -1);
}

// The field must occur exactly once, or it would be unclear which one to patch. The first image
// has no tag, the second has another at 2000, and the last call pairs a good engine with 50 zero
// bytes that lack the pack magic.
TEST(AppendedArchive, AppendRefusesWhatIsNoEngineOrNoPack) {
  std::vector<uint8_t> out;
  std::string error;
  const std::vector<uint8_t> pack = make_pack({{"a", "b"}});
  EXPECT_FALSE(append_archive(std::vector<uint8_t>(100, 1), pack, out, error));
  EXPECT_NE(error.find("no recorded-size field"), std::string::npos);
  std::vector<uint8_t> twice = fake_engine();
  std::copy(std::begin(kRecordedSizeTag), std::end(kRecordedSizeTag), twice.begin() + 2000);
  EXPECT_FALSE(append_archive(twice, pack, out, error));
  EXPECT_NE(error.find("more than once"), std::string::npos);
  EXPECT_FALSE(append_archive(fake_engine(), std::vector<uint8_t>(50, 0), out, error));
  EXPECT_NE(error.find("pack magic"), std::string::npos);
}

}  // namespace
}  // namespace mv
