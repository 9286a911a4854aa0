// The settings program's model: what it shows is what the engine reads, rewriting keeps what the
// engine does not read, and the window's keys and buttons change the words they should.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "files/engine_settings.h"
#include "settings_cli.h"
#include "settings_file.h"
#include "settings_form.h"

namespace mv::settings {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_from(const std::array<uint32_t, kWordCount>& words) {
  SettingsFile f;
  f.words = words;
  return bytes_of(f);
}

// What the engine takes from the file.
EngineSettings engine_view(const std::vector<uint8_t>& bytes) {
  EngineSettings s;
  apply_settings_words(s, bytes);
  return s;
}

TEST(SettingsFile, RewritingAFileNeverChangesWhatTheEngineDoes) {
  // Accepted values, values the engine ignores, and the sizes of damaged files.
  std::mt19937 random(7);
  const uint32_t interesting[] = {0, 1, 2, 3, 7, 64, 65, 0xFFFFFFFF};
  for (int round = 0; round < 300; round++) {
    std::array<uint32_t, kWordCount> words{};
    for (uint32_t& w : words) w = interesting[random() % std::size(interesting)];
    std::vector<uint8_t> bytes = bytes_from(words);
    bytes.resize(random() % 2 == 0 ? bytes.size() : random() % bytes.size());
    const SettingsFile read = words_of(bytes);
    const std::vector<uint8_t> rewritten = bytes_of(mended(read));
    ASSERT_EQ(rewritten.size(), 4 * kWordCount);
    EXPECT_TRUE(engine_view(rewritten) == engine_view(bytes)) << "round " << round;
    for (size_t w = 0; w < kWordCount; w++) {
      const bool a_setting =
          std::any_of(all_settings().begin(), all_settings().end(),
                      [&](const Setting& s) { return s.word == static_cast<int>(w); });
      if (!a_setting) {
        EXPECT_EQ(mended(read).words[w], read.words[w]) << "word " << w;
      }
    }
  }
  // No file at all: the engine's built-in behaviour, which a file of zeros is not (word 4).
  EXPECT_TRUE(engine_view(bytes_of(built_in_file())) == EngineSettings{});
  EXPECT_FALSE(engine_view(std::vector<uint8_t>(4 * kWordCount, 0)) == EngineSettings{});
}

struct Folder {
  Folder() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("morvel-settings-test-" + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  void write(const std::vector<uint8_t>& bytes) const {
    std::ofstream(path / "mvcfg.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::array<uint32_t, kWordCount> words() const {
    SettingsFile f;
    std::string error;
    EXPECT_TRUE(read_settings(path.string(), f, error)) << error;
    return f.words;
  }
  std::string s() const { return path.string(); }
  fs::path path;
};

TEST(SettingsCommandLine, SetChecksEverythingFirstAndKeepsWordsTheEngineDoesNotRead) {
  Folder folder;
  std::array<uint32_t, kWordCount> words{};
  words[8] = 0xDEADBEEF;  // not read by the engine
  words[25] = 12345;      // not read either
  words[15] = 7;          // damaged: the engine reads it as no limit
  folder.write(bytes_from(words));
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(run_set(folder.s(), {"renderer=direct3d", "workers=65"}, err), 2);
  EXPECT_EQ(run_set(folder.s(), {"renderer=direct3d", "colour=1"}, err), 2);
  EXPECT_EQ(folder.words(), words) << "a refused --set wrote the file";
  EXPECT_EQ(run_set(folder.s(), {"renderer=direct3d", "workers=3", "magnify_filter=linear"}, err),
            0);
  std::array<uint32_t, kWordCount> want = words;
  want[11] = 1;
  want[19] = 3;
  want[16] = 1;
  want[15] = 0;  // rewritten as the engine read it
  EXPECT_EQ(folder.words(), want);
  EXPECT_EQ(run_reset(folder.s(), err), 0);
  want = built_in_file().words;
  want[8] = 0xDEADBEEF;
  want[25] = 12345;
  EXPECT_EQ(folder.words(), want);
  std::fclose(err);
}

TEST(SettingsCommandLine, AShortFileIsReadAsTheEngineReadsItAndRewrittenWhole) {
  Folder folder;
  folder.write({1, 0, 0, 0, 0, 0});  // word 0 is 1; word 4 and on are missing, so zero
  std::FILE* err = std::tmpfile();
  ASSERT_EQ(run_set(folder.s(), {"dither=on"}, err), 0);
  std::fclose(err);
  EXPECT_EQ(fs::file_size(folder.path / "mvcfg.dat"), 4 * kWordCount);
  const std::array<uint32_t, kWordCount> w = folder.words();
  EXPECT_EQ(w[0], 1u);
  EXPECT_EQ(w[4], 0u);  // processor use on, as the engine read the short file
  EXPECT_EQ(w[14], 1u);
}

TEST(SettingsForm, KeysAndButtonsChangeTheWordsTheyShould) {
  struct Case {
    const char* name;
    std::vector<FormKey> keys;
    char letter;  // pressed after the keys; 0 for none
    bool done, accepted;
    std::vector<std::pair<int, uint32_t>> words;  // word, value once the keys are in
  };
  using K = FormKey;
  const Case cases[] = {
      {"renderer on, processors on, OK",
       {K::Right, K::Tab, K::Right, K::Enter},
       0,
       true,
       true,
       {{11, 1}, {4, 0}}},
      {"values stop at their ends",
       {K::Left, K::Right, K::Right, K::Enter},
       0,
       true,
       true,
       {{11, 1}}},
      {"space wraps round", {K::Space, K::Space, K::Enter}, 0, true, true, {{11, 0}}},
      {"threads count up and down",
       {K::Down, K::Down, K::Right, K::Right, K::Right, K::Left, K::Enter},
       0,
       true,
       true,
       {{19, 2}}},
      {"escape cancels", {K::Right, K::Escape}, 0, true, false, {}},
      {"defaults restore the built-in values",
       {K::Right, K::Tab, K::Right},
       'd',
       false,
       false,
       {{11, 0}, {4, 1}}},
      {"enter after alt+d is still OK", {K::Right, K::Tab}, 'd', false, false, {}},
      {"back-tab from the first row reaches Defaults",
       {K::BackTab, K::BackTab, K::Space},
       0,
       true,
       false,
       {}},  // Defaults, Cancel: Space on Cancel
      {"alt+c cancels", {K::Right}, 'c', true, false, {}},
  };
  for (const Case& c : cases) {
    SettingsForm f = start_form(built_in_file(), Language::English);
    for (K k : c.keys) form_key(f, k);
    if (c.letter != 0) form_letter(f, c.letter);
    EXPECT_EQ(f.done, c.done) << c.name;
    EXPECT_EQ(f.accepted, c.accepted) << c.name;
    for (auto [word, value] : c.words) {
      EXPECT_EQ(f.file.words[static_cast<size_t>(word)], value) << c.name << ", word " << word;
    }
    if (!f.done) {
      form_key(f, K::Enter);
      EXPECT_TRUE(f.done && f.accepted) << c.name << ": Enter afterwards";
    }
  }
}

TEST(SettingsForm, ClicksStepValuesAndPressButtons) {
  SettingsForm f = start_form(built_in_file(), Language::Japanese);
  const FormLayout l = lay_out_form(f, 16);
  ASSERT_EQ(l.rows.size(), f.rows.size());
  const platform::DialogRect v = l.rows[0].value;
  form_click(f, l, v.x + v.w - 4, v.y + 4);  // the right part steps forward
  EXPECT_EQ(f.file.words[11], 1u);
  form_click(f, l, v.x + 4, v.y + 4);  // the left part steps back
  EXPECT_EQ(f.file.words[11], 0u);
  for (const FormLayout::Row& r : l.rows) EXPECT_LE(r.value.x + r.value.w, l.width);
  EXPECT_LE(l.buttons[kFormButtons - 1].y + l.buttons[kFormButtons - 1].h, l.height);
  form_click(f, l, l.buttons[0].x + 2, l.buttons[0].y + 2);
  EXPECT_TRUE(f.done);
  EXPECT_TRUE(f.accepted);
}

}  // namespace
}  // namespace mv::settings
