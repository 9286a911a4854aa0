/*
 * Checks the information log and the debug log by writing lines through a TestEngine and reading
 * the files back. The first line written puts a header with the local time in front, and later
 * lines are only appended. Further tests cover the category filter, the line length limit, and the
 * trimming of a debug log that has grown past its limit. A log that cannot be written must not
 * disturb the game.
 */
#include "core/logs.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// Each field is printed with two digits, so the year 2026 becomes 26 and the header has the same
// length for any date. Other tests rely on that when they measure a log with a made-up date.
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
  // The second may change while the lines are written, so the header is built before and after and
  // either one is accepted.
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
  // A dropped line must not use up the header either; it is still due with the first line that is
  // written.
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
  // Of the 10000 characters, 4095 are kept, and the line break is still added after the cut.
  EXPECT_EQ(log.size(), header("00/01/01 time=00:00:00").size() + 4095 + 1);
}

// A log of numbered 12-byte lines ("line 000001\n" ...) of about `bytes`.
std::string numbered_lines(long bytes) {
  std::string out;
  char line[32];
  // Stops before a line that would pass the wanted size, so the result falls short of it by less
  // than 12 bytes. Lines stay 12 bytes long while the number fits six digits.
  for (int i = 1; static_cast<long>(out.size()) + 12 <= bytes; i++) {
    std::snprintf(line, sizeof line, "line %06d\n", i);
    out += line;
  }
  return out;
}

TEST(Logs, DebugLogPastItsLimitKeepsItsLastPartFromALineStart) {
  TestEngine t;
  const std::string old = numbered_lines(kDebugLogLimit);
  const std::string one = "one line more than fits";
  // Makes sure the set-up does what the test needs: the old log alone fits, and the new line with
  // its line break takes it past the limit.
  ASSERT_GT(old.size() + one.size() + 1, static_cast<size_t>(kDebugLogLimit));
  t.write_file("debuglog.txt", old);
  write_debug_line(t.engine, one);
  write_debug_line(t.engine, "two");
  const std::string log = t.read_file("debuglog.txt");
  const std::string cut = "//(earlier lines were removed: the debug log keeps its last 2 MB once "
                          "it passes 8 MB)\n";
  ASSERT_EQ(log.substr(0, cut.size()), cut);
  // The extra 1000 bytes leave room for the note, the header and the two new lines.
  EXPECT_LE(static_cast<long>(log.size()), kDebugLogKept + 1000);
  // What follows the note is whole lines, up to the old log's last one.
  const size_t kept_end = log.find(kHyphens);
  ASSERT_NE(kept_end, std::string::npos);
  const std::string kept = log.substr(cut.size(), kept_end - cut.size());
  EXPECT_EQ(kept.size() % 12, 0u);
  EXPECT_EQ(kept.substr(0, 5), "line ");
  EXPECT_EQ(old.substr(old.size() - kept.size()), kept);
  // Moving on to the next line start may cost part of one line, so less than 12 bytes of the
  // allowed amount can be lost.
  EXPECT_GT(kept.size(), static_cast<size_t>(kDebugLogKept) - 12);
  // The 5 is the length of "\ntwo\n", which follows the first new line.
  EXPECT_EQ(log.substr(log.size() - one.size() - 5), one + "\ntwo\n");
  EXPECT_EQ(log.find(cut, 1), std::string::npos);  // cut once
}

TEST(Logs, DebugLogUpToItsLimitIsLeftWhole) {
  TestEngine t;
  // Leaves 4 bytes for "one\n" and 400 for the header, so the log ends up within the limit and no
  // cut is due.
  t.write_file("debuglog.txt", std::string(static_cast<size_t>(kDebugLogLimit) - 4 - 400, '.'));
  write_debug_line(t.engine, "one");
  const std::string log = t.read_file("debuglog.txt");
  EXPECT_EQ(log.find("earlier lines"), std::string::npos);
  EXPECT_EQ(log.substr(log.size() - 4), "one\n");
  EXPECT_LE(static_cast<long>(log.size()), kDebugLogLimit);
}

TEST(Logs, UnwritableLogIsIgnored) {
  TestEngine t;
  t.engine.logs.info_path = (t.dir / "no" / "such" / "folder" / "info.txt").string();
  write_info_line(t.engine, "", "lost");  // must not crash or report
  EXPECT_TRUE(t.dialogs->records.empty());
}

}  // namespace
}  // namespace mv
