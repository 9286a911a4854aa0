#include "common/text_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace mv {
namespace {

struct FormatCase {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

TEST(TextFormat, Directives) {
  const FormatCase cases[] = {
      {"%d items", {42}, "42 items"},
      {"%5d|%-5d|%05d", {1, 2, 3}, "    1|2    |00003"},
      {"%x %X %u", {255, 255, -1}, "ff FF 4294967295"},
      {"%s/%s", {"a", "b"}, "a/b"},
      {"%.2s", {"abcdef"}, "ab"},
      {"%f %.1f", {1.5, 2.25}, "1.500000 2.2"},
      {"%c%c", {65, "Bx"}, "AB"},
      {"100%% %d", {1}, "100% 1"},
      {"%ld %I64d", {1, 2}, "1 2"},
      {"%d %d", {1}, "1 "},       // missing argument shows nothing
      {"%s", {12}, "12"},         // a number for %s
      {"%d", {"txt"}, "txt"},     // a text for %d
      {"%n%p%y", {}, "%n%p%y"},   // not directives here: shown as written
      {"tail %", {}, "tail %"},
      {"\x82%d", {}, "\x82%d"},   // '%' as trail byte of a double-byte character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_text(c.format, c.args), c.expected) << c.format;
  }
}

TEST(TextFormat, CutKeepsDoubleByteCharactersWhole) {
  std::vector<FormatArg> args = {"\x82\xA0\x82\xA2"};
  EXPECT_EQ(format_text("a%s", args, 4), "a\x82\xA0");
  EXPECT_EQ(format_text("a%s", args, 5), "a\x82\xA0\x82\xA2");
}

TEST(TextFormat, HugeWidthIsBounded) {
  std::vector<FormatArg> args = {1};
  EXPECT_LE(format_text("%999999999d", args).size(), 1000u);
}

}  // namespace
}  // namespace mv
