#include "core/logs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/version.h"
#include "support/test_engine.h"

namespace mv {
namespace {

using test::TestEngine;

const char kHyphens[] =
    "//----------------------------------------------------------------------------\n";

std::string header(const char* date_time) {
  // //■ then the local time and the engine's version
  return std::string(kHyphens) + "//\x81\xA1" + date_time + " morvel " + kVersion + "\n" + kHyphens;
}

std::string header_of(const platform::WallTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d time=%02d:%02d:%02d", t.year % 100, t.month,
                t.day, t.hour, t.minute, t.second);
  return header(text);
}

// The header shows the real local time, whatever date the game's clock shows.
TEST(Logs, InfoHeaderOnceThenLines) {
  TestEngine t;
  t.clock->set_wall_time({2026, 12, 31, 4, 5, 6});
  std::string before = header_of(platform::local_time_now());
  write_info_line(t.engine, "", "first %d", 1);
  write_info_line(t.engine, "", "second %s", "x");
  std::string after = header_of(platform::local_time_now());
  std::string log = t.read_file("info.txt");
  EXPECT_TRUE(log == before + "first 1\nsecond x\n" || log == after + "first 1\nsecond x\n")
      << log;
}

TEST(Logs, InfoCategoryFilter) {
  TestEngine t;
  write_info_line(t.engine, "DBG", "dropped");
  EXPECT_EQ(t.read_file("info.txt"), "");
  EXPECT_FALSE(t.engine.logs.info_header_written);
  write_info_line(t.engine, "ERR", "e");
  write_info_line(t.engine, "ACT", "a");
  std::string log = t.read_file("info.txt");
  EXPECT_EQ(log.substr(log.size() - 4), "e\na\n");
  EXPECT_EQ(log.size(), header("00/01/01 time=00:00:00").size() + 4);
}

TEST(Logs, InfoLineLongerThanBufferIsCut) {
  TestEngine t;
  std::string long_line(10000, 'x');
  write_info_line(t.engine, "", "%s", long_line.c_str());
  std::string log = t.read_file("info.txt");
  EXPECT_EQ(log.size(), header("00/01/01 time=00:00:00").size() + 4095 + 1);
}

TEST(Logs, DebugLogWarnsAbove10MBBeforeEveryLine) {
  TestEngine t;
  {
    std::ofstream big(t.engine.logs.debug_path, std::ios::binary);
    big << std::string(static_cast<size_t>(kDebugLogWarnSize) + 1, '.');
  }
  write_debug_line(t.engine, "one");
  write_debug_line(t.engine, "two");
  std::string tail = t.read_file("debuglog.txt").substr(static_cast<size_t>(kDebugLogWarnSize) + 1);
  const std::string warn_start = "log \x82\xAA 10MB";  // log が 10MB
  size_t first = tail.find(warn_start);
  size_t second = tail.find(warn_start, first + 1);
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, tail.find("one\n"));
  EXPECT_LT(tail.find("one\n"), second);
  EXPECT_LT(second, tail.find("two\n"));
  EXPECT_EQ(tail.find(kHyphens), tail.find(kHyphens, 0));  // header once
  EXPECT_EQ(tail.rfind("//\x81\xA1"), tail.find("//\x81\xA1"));
}

TEST(Logs, DebugLogAtTheLimitHasNoWarning) {
  TestEngine t;
  {
    std::ofstream f(t.engine.logs.debug_path, std::ios::binary);
    f << std::string(static_cast<size_t>(kDebugLogWarnSize), '.');
  }
  write_debug_line(t.engine, "line");
  EXPECT_EQ(t.read_file("debuglog.txt").find("10MB"), std::string::npos);
}

TEST(Logs, UnwritableLogIsIgnored) {
  TestEngine t;
  t.engine.logs.info_path = (t.dir / "no" / "such" / "folder" / "info.txt").string();
  write_info_line(t.engine, "", "lost");  // must not crash or report
  EXPECT_TRUE(t.dialogs->records.empty());
}

}  // namespace
}  // namespace mv
