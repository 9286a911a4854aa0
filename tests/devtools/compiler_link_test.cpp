// The compiler link against stand-in compilers: a good hand-over, one that lies about its size
// or count, one that refuses, one that ends or hangs before handing over, and none at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "devtools/compiler_link.h"
#include "devtools/compiler_link_format.h"
#include "devtools/devtools_state.h"
#include "files/files_state.h"
#include "files/load_file.h"
#include "support/test_engine.h"

namespace mv {
namespace {

using test::TestEngine;

// The game's compiler: a shell script that runs `body` with the engine's arguments.
void install_compiler(TestEngine& t, const std::string& body) {
  // The path is where run_compiler_link looks for the compiler inside the game folder, so a test
  // that installs nothing runs without one.
  const std::filesystem::path program =
      t.write_file("system/MVCom/MVCom", "#!/bin/sh\n" + body + "\n");
  // Without the execute bit the launch fails, which AProgramThatCannotStartIsShown relies on.
  chmod(program.c_str(), 0755);
}

// `exec` replaces the shell, so the fake compiler's parent is the engine itself. The fake builds
// the names of the shared blocks from its parent's process id and would look for the wrong ones if
// a shell stood in between. "$@" passes on the engine's own argument, which the fake requires to
// be "mv".
void install_fake(TestEngine& t, const std::string& mode) {
  install_compiler(t, std::string("exec '") + FAKE_COMPILER + "' " + mode + " \"$@\"");
}

// Joins the texts of the boxes shown so far, and is empty when there were none, so it serves both
// as the value to check and as the failure message.
std::string boxes(const TestEngine& t) {
  std::string out;
  for (const auto& r : t.dialogs->records) out += r.text;
  return out;
}

struct LinkFixture : ::testing::Test {
  TestEngine t;
};

TEST_F(LinkFixture, ThreeHandedOverFilesComeBeforeLooseFiles) {
  install_fake(t, "three");
  // Has the name of the first handed-over item but other content, and lies in the folder the fake
  // names as data folder. Reading "one" below therefore shows that the handed-over copy wins.
  t.write_file("data/cg/first.txt", "loose");
  EXPECT_EQ(run_compiler_link(t.engine), 0) << boxes(t);
  const auto& items = t.engine.files->compiler_items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].name, "mvbin\\second.dat");
  EXPECT_TRUE(items[2].data.empty());
  // The fake appends "data/" to the folder it finds in the control block, so this checks that the
  // engine takes the changed folder back.
  EXPECT_EQ(t.engine.paths.data_folder, (t.dir / "data").string() + "/");
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"cg\\first.txt", "one"},
                                    {"mvbin\\second.dat", "two"},
                                    {"third.txt", ""}}) {
    FileRecord record;
    ASSERT_EQ(load_file(t.engine, record, name, false, true), 0) << name;
    EXPECT_EQ(record.source, kSourceCompiler);
    EXPECT_EQ(std::string(record.data.begin(), record.data.end()), bytes);
  }
  EXPECT_TRUE(t.dialogs->records.empty());
}

TEST_F(LinkFixture, NoCompilerLeavesTheGameToItsCompiledFiles) {
  EXPECT_EQ(run_compiler_link(t.engine), 0);
  EXPECT_TRUE(t.engine.files->compiler_items.empty());
  EXPECT_EQ(t.engine.paths.data_folder, t.dir.string() + "/");
}

// Start-up ends; what the author sees depends on how the compiler failed.
TEST_F(LinkFixture, FailedHandOversEndStartUp) {
  const struct {
    const char* mode;    // fake compiler mode, or a shell body after "sh:"
    const char* shown;   // expected in a box; empty: no box
  } cases[] = {
      {"sh:exit 0", ""},  // ended before handing over
      {"refuses", ""},
      {"lying-count", "The compiler's hand-over is damaged: the compiler announced 5 files"},
      {"huge-size", "The compiler announced a hand-over of 4294967295 bytes"},
      {"sh:exec sleep 30", "did not finish within 0 seconds and was stopped"},
      {"sh:echo not a program >/dev/null", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    TestEngine fresh;
    const std::string mode = c.mode;
    if (mode.rfind("sh:", 0) == 0) {
      install_compiler(fresh, mode.substr(3));
    } else {
      install_fake(fresh, mode);
    }
    // Keeps the hanging case short. The message counts in whole seconds, hence the "0 seconds"
    // expected in the table.
    fresh.engine.devtools->compiler_timeout_ms = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run_compiler_link(fresh.engine), 1);
    // Far below the 30 seconds of the sleeping script: a link that waited for the child to end by
    // itself would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(fresh.engine.files->compiler_items.empty());
    const std::string shown = boxes(fresh);
    // Searching for an empty string succeeds in any text, so a case without a box needs the exact
    // comparison.
    if (*c.shown == '\0') {
      EXPECT_EQ(shown, "");
    } else {
      EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    }
  }
}

TEST_F(LinkFixture, AProgramThatCannotStartIsShown) {
  t.write_file("system/MVCom/MVCom", "not executable");
  EXPECT_EQ(run_compiler_link(t.engine), 1);
  ASSERT_EQ(t.dialogs->records.size(), 1u);
  // MORVELコンパイラを起動できませんでした。
  EXPECT_EQ(t.dialogs->records[0].text,
            "MORVEL\x83R\x83\x93\x83p\x83" "C\x83\x89\x82\xF0\x8BN\x93\xAE\x82\xC5\x82\xAB\x82\xDC"
            "\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B");
  EXPECT_EQ(t.dialogs->records[0].caption, "");
}

TEST(LinkFormat, ItemsReadBackAndDamageIsRefused) {
  // The offsets used below follow from the first item: 4 bytes of name length, 6 bytes for "a.txt"
  // and its closing zero, then 4 bytes of data size. The zero is thus at 4 + 5 = 9 and the last
  // byte of the data size at 4 + 6 + 3 = 13. The second item has no data, so an empty file must
  // survive the round trip.
  const std::vector<link::Item> items = {{"a.txt", {1, 2, 3}}, {"mvbin\\b.mbn", {}}};
  const std::vector<uint8_t> bytes = link::write_items(items);
  std::vector<link::Item> read;
  std::string error;
  ASSERT_TRUE(link::read_items(bytes, 2, read, error)) << error;
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, "a.txt");
  EXPECT_EQ(read[0].data, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(read[1].name, "mvbin\\b.mbn");

  // True only if reading fails and also gives a reason; a silent refusal counts as a failure of
  // the test. Each caller damages a new copy of the good bytes, so one fault is tested at a time.
  auto damaged = [&](std::vector<uint8_t> b, uint32_t count) {
    std::vector<link::Item> out;
    std::string why;
    return !link::read_items(b, count, out, why) && !why.empty();
  };
  EXPECT_TRUE(damaged(bytes, 3));                                             // one item too many
  EXPECT_TRUE(damaged({bytes.begin(), bytes.end() - 1}, 2));                  // cut short
  std::vector<uint8_t> long_name = bytes;
  long_name[0] = 0xFF;                                                        // name runs past
  EXPECT_TRUE(damaged(long_name, 2));
  std::vector<uint8_t> unterminated = bytes;
  unterminated[4 + 5] = 'x';                                                  // no zero at its end
  EXPECT_TRUE(damaged(unterminated, 2));
  std::vector<uint8_t> big_data = bytes;
  big_data[4 + 6 + 3] = 0x7F;                                                 // data size lies
  EXPECT_TRUE(damaged(big_data, 2));
}

}  // namespace
}  // namespace mv
