/*
 * Feeds hand-made mvcfg.dat files to read_engine_settings and points probe_data_folder at writable
 * and missing folders, checking the settings fields afterwards. Each case starts from a fresh
 * TestEngine, and whatever the read depends on, file or field, is put in place before the call.
 */
#include "files/engine_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/byte_reader.h"
#include "support/test_engine.h"

namespace mv {
namespace {

// Builds a settings file of count little-endian words, zero except for those listed. An index must
// be below count, since the store is not bounds-checked: words({{0, 1}}, 3) gives 12 bytes, the
// first of them 1.
std::string words(std::initializer_list<std::pair<size_t, uint32_t>> set, size_t count = 32) {
  std::string bytes(4 * count, '\0');
  for (const auto& [index, value] : set) {
    store_le32(reinterpret_cast<uint8_t*>(bytes.data()) + 4 * index, value);
  }
  return bytes;
}

TEST(EngineSettings, WordsTakeEffectOnlyWithAcceptedValues) {
  const struct {
    size_t word;
    uint32_t value;
    uint8_t EngineSettings::*field;
    uint8_t expected;
  } cases[] = {
      {15, 1, &EngineSettings::texture_size_limit, 1},
      {15, 2, &EngineSettings::texture_size_limit, 2},
      {15, 7, &EngineSettings::texture_size_limit, 0},  // not accepted: the default stays
      {11, 1, &EngineSettings::direct3d_and_report, 1},
      {11, 2, &EngineSettings::direct3d_and_report, 0},
      {16, 2, &EngineSettings::sampler_a, 2},
  };
  for (const auto& c : cases) {
    test::TestEngine t;
    t.write_file("mvcfg.dat", words({{c.word, c.value}}));
    (*t.engine.settings).*c.field = 0;
    read_engine_settings(t.engine);
    EXPECT_EQ((*t.engine.settings).*c.field, c.expected) << "word " << c.word << " = " << c.value;
  }
}

TEST(EngineSettings, MissingFileKeepsDefaultsShortFileReadsZeros) {
  test::TestEngine missing;
  read_engine_settings(missing.engine);
  EXPECT_FALSE(missing.engine.settings->processor_use);
  EXPECT_TRUE(missing.dialogs->records.empty());

  // Twelve bytes cover words 0 to 2. system_flag starts at 1 so that its ending at 0 shows that
  // words past the end of the file are applied as zeros, not skipped.
  test::TestEngine short_file;
  short_file.engine.settings->system_flag = 1;
  short_file.write_file("mvcfg.dat", words({{0, 1}}, 3));  // three words only
  read_engine_settings(short_file.engine);
  EXPECT_EQ(short_file.engine.settings->window_menu_behaviour, 1);
  EXPECT_TRUE(short_file.engine.settings->processor_use);  // unread word 4 is zero
  EXPECT_EQ(short_file.engine.settings->system_flag, 0);
}

TEST(EngineSettings, WriteProbe) {
  test::TestEngine writable;
  // The player's file has to survive the probe byte for byte and remain the folder's sole regular
  // file, so the probe must clean up whatever it creates.
  writable.write_file("mvcfg.ini", "the player's own");
  probe_data_folder(writable.engine);
  EXPECT_FALSE(writable.engine.settings->data_folder_read_only);
  EXPECT_EQ(writable.read_file("mvcfg.ini"), "the player's own");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(writable.dir)) {
    files += entry.is_regular_file();
  }
  EXPECT_EQ(files, 1u) << "the probe left a file behind";

  test::TestEngine unwritable;
  // No parent of this folder exists either, so no file can be created there, whatever rights the
  // test runs with.
  unwritable.engine.paths.data_folder = (unwritable.dir / "no" / "such" / "folder").string() + "/";
  probe_data_folder(unwritable.engine);
  EXPECT_TRUE(unwritable.engine.settings->data_folder_read_only);
}

}  // namespace
}  // namespace mv
