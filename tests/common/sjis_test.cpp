#include "common/sjis.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(Sjis, LeadByteRanges) {
  const struct {
    int byte;
    bool lead;
  } cases[] = {{0x00, false}, {0x5C, false}, {0x7F, false}, {0x80, false}, {0x81, true},
               {0x9F, true},  {0xA0, false}, {0xDF, false}, {0xE0, true},  {0xFC, true},
               {0xFD, false}, {0xFF, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(sjis_is_lead(static_cast<unsigned char>(c.byte)), c.lead) << std::hex << c.byte;
  }
}

TEST(Sjis, LowerCaseTouchesAsciiOnlyAndStepsOverTrailBytes) {
  // "\x83\x41" is katakana A: its trail byte 0x41 is 'A' and must stay.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"CG\\Bg01.PNG", "cg\\bg01.png"},
      {"\x83\x41" "B", "\x83\x41" "b"},
      {"A\x83\x41\x83\x5A", "a\x83\x41\x83\x5A"},
      {"\xB1Z", "\xB1z"},     // half-width katakana is single-byte
      {"Q\x83", "q\x83"},     // lone lead byte at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sjis_lowered(c.in), c.out);
  }
}

TEST(Sjis, ReplaceByteSkipsTrailBytes) {
  // "\x95\x5C" (a kanji) has trail byte 0x5C, the backslash.
  std::string s = "a\\\x95\x5C\\b";
  sjis_replace_byte(s, '\\', ':');
  EXPECT_EQ(s, "a:\x95\x5C:b");
}

TEST(Sjis, EqualIgnoreCase) {
  EXPECT_TRUE(sjis_equal_ignore_case("Abc\\D.png", "aBC\\d.PNG"));
  EXPECT_FALSE(sjis_equal_ignore_case("\x83\x41", "\x83\x61"));  // trail bytes compare exactly
  EXPECT_FALSE(sjis_equal_ignore_case("ab", "abc"));
}

TEST(Sjis, CharSizeNeverPassesTheEnd) {
  std::string_view s("a\x83", 2);
  EXPECT_EQ(sjis_char_size(s, 0), 1u);
  EXPECT_EQ(sjis_char_size(s, 1), 1u);
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

TEST(Sjis, PrefixNeverEndsInsideACharacter) {
  const struct {
    std::string_view text;
    size_t limit;
    std::string_view expected;
  } cases[] = {
      {"abc", 2, "ab"},
      {"a\x82\xA0" "b", 2, "a"},
      {"a\x82\xA0" "b", 3, "a\x82\xA0"},
      {"abc", 10, "abc"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sjis_prefix(c.text, c.limit), c.expected) << c.limit;
  }
}

// "a表b" (表 has a trail byte that looks like '\\'), and a lone lead byte at the end.
TEST(Sjis, CountingAndSteppingBackTakeWholeCharacters) {
  const std::string_view text("a\x95\x5C" "b\x82", 5);
  EXPECT_EQ(sjis_character_count(text), 4u);
  const struct {
    size_t at, before;
  } cases[] = {{0, 0}, {1, 0}, {3, 1}, {4, 3}, {5, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(sjis_previous_char(text, c.at), c.before) << c.at;
  }
}

}  // namespace
}  // namespace mv
