#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace mv::platform {
namespace {

TEST(TextEncoding, ShiftJisToUtf8) {
  const struct {
    std::string sjis;
    std::string utf8;
    bool clean;
  } cases[] = {
      {"\x83" "e\x83L\x83X\x83g", "テキスト", true},
      {"C:\\game\\~", "C:\\game\\~", true},  // code page 932 keeps backslash and tilde
      {"\xB1\xB2", "ｱｲ", true},                // half-width katakana
      {"\x87\x40", "①", true},                 // NEC special characters
      {"ab\x83", "ab?", false},                // a lead byte cut off at the end
      {"\x83" "e\xFF\x83g", "テ?ト", false},    // a byte that is no character
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(sjis_to_utf8(c.sjis, out), c.clean) << c.utf8;
    EXPECT_EQ(out, c.utf8);
  }
}

TEST(TextEncoding, Utf8ToShiftJis) {
  const struct {
    std::string utf8;
    std::string sjis;
    bool clean;
  } cases[] = {
      {"テキスト.txt", "\x83" "e\x83L\x83X\x83g.txt", true},
      {"a\xF0\x9F\x98\x80" "b", "a?b", false},  // an emoji has no code page 932 form
      {"a\xC3(b", "a?(b", false},               // malformed: one byte skipped
      {"", "", true},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(utf8_to_sjis(c.utf8, out), c.clean) << c.utf8;
    EXPECT_EQ(out, c.sjis);
  }
}

}  // namespace
}  // namespace mv::platform
