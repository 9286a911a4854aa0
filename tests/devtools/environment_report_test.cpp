/*
 * Checks the description of the machine that the engine writes to info.txt. One test fills in the
 * machine's data by hand and compares the resulting log line by line; the other runs a whole
 * start-up with a settings file that asks for the report. In both, three header lines come first,
 * so the first item is at index 3.
 */
#include "devtools/environment_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/byte_reader.h"
#include "core/engine.h"
#include "shell/startup.h"
#include "support/game_harness.h"

namespace mv {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    out.push_back(line);
  }
  return out;
}

TEST(EnvironmentReport, StartsANewLogWithEveryItemInOrder) {
  test::TestEngine t;
  // Must be gone afterwards: the line count below fails if the report is appended to the old log.
  t.write_file("info.txt", "an old run\n");
  platform::EnvironmentInfo info;
  info.processor = "Test CPU";
  info.sse2 = true;
  info.cores = 4;
  // Given in bytes and reported in MB: 8 << 30 divided by 1 << 20 is 8192.
  info.memory_total = 8ull << 30;
  info.memory_available = 3ull << 30;
  // The two flags become the letters at the end of the line: both set gives "DP", the first alone
  // "D".
  info.displays = {{"DISPLAY1", "Panel", true, true}, {"DISPLAY2", "Beamer", true, false}};
  info.outputs = {{"Speakers", 2, 48000, 16}, {"Phone", 1, 22050, 8}};
  info.modes = {{640, 480, 8, 60}, {1920, 1080, 32, 60}};
  write_environment_report(t.engine, {20, 2, {1920, 1080, 32, 60}}, info);

  const std::vector<std::string> lines = lines_of(t.read_file("info.txt"));
  const std::vector<std::string> expected = {
      "OS_VER = 20",
      "CPU_NAME = Test CPU",
      "CPU_MMX = 0",
      "CPU_SSE = 0",
      "CPU_SSE2 = 1",
      "CPU_CORENUM = 4",
      "CPU_COREUSE = 2",
      "DirectX_VER = 9",
      "MEM_TOTAL = 8192 MB",
      "MEM_AVAIL = 3072 MB",
      "SCREEN = 1920 x 1080 x 32 bit (60Hz)",
      "ADMIN = 0",
      "VIDEO",
      "\x81\xA5 Name: DISPLAY1 [Panel] DP",
      "\x81\xA5 Name: DISPLAY2 [Beamer] D",
      "SOUND[OUTPUT]",
      "\x81\xA5 Name: Speakers, 0, 44.1kHz(16-bit), Stereo",
      "\x81\xA5 Name: Phone, 1, 22.05kHz,(8-bit), Mono",
      "SOUND[INPUT]",  // no input device: the display modes follow at once
      "DISPLAYMODE",
      "[  1]1920x1080 32 bit (60 Hz)",  // the 8-bit mode is left out
  };
  ASSERT_EQ(lines.size(), expected.size() + 3);  // after the three header lines
  EXPECT_EQ(lines[0].substr(0, 4), "//--");
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(lines[i + 3], expected[i]) << i;
  }
}

TEST(EnvironmentReport, StartUpWritesItWhenTheSettingsAskForIt) {
  test::TestEngine t;
  // The smallest game that starts: one script that ends at once, and the SYSTEM_START label
  // pointing to it.
  test::GameProgram program;
  program.scripts.push_back({test::prog::end()});
  program.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
  test::write_game(t, program);
  // The settings are 32 little-endian words, all zero except word 11, at byte 44, which asks for
  // the report.
  std::string settings(4 * 32, '\0');
  store_le32(reinterpret_cast<uint8_t*>(settings.data()) + 4 * 11, 1);
  t.write_file("mvcfg.dat", settings);
  ASSERT_TRUE(start_up(t.engine, {})) << t.engine.errors.message;
  const std::vector<std::string> lines = lines_of(t.read_file("info.txt"));
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[3], "OS_VER = 255");
  EXPECT_NE(t.read_file("info.txt").find("\x81\xA5 Name: headless [virtual display] DP"),
            std::string::npos);
  shut_down(t.engine);
}

}  // namespace
}  // namespace mv
