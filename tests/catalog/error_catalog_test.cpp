/*
 * Holds the catalog of error texts to a list of the codes the engine raises and the arguments
 * passed with each. The list is checked both ways: a raised code must have a Japanese and an
 * English text taking those arguments, and a catalog entry must belong to a raised code. Other
 * tests check the texts' bytes as code page 932, run them through format_text with marked
 * arguments, and compare some texts for C library error numbers. A code that is added, dropped or
 * given other arguments needs its row in kRaised changed together with the catalog.
 */
#include "catalog/error_catalog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/sjis.h"
#include "common/text_format.h"

namespace mv::catalog {
namespace {

// Every code the engine raises without a text of its own, with what its raisers pass, in order:
// s a name, path or other text, d a number.
struct Raised {
  int32_t code;
  std::string_view arguments;
};

// The letters must stand in the order of the conversions in the text: {100310, "sddsdd"} asks for
// a text, two numbers, a text and two numbers.
constexpr Raised kRaised[] = {
    {100030, "ss"},
    {100070, "s"},
    {100080, "s"},
    {100090, "s"},
    {100091, "s"},
    {100092, "s"},
    {100200, ""},
    {100210, ""},
    {100215, ""},
    {100220, "s"},
    {100230, "s"},
    {100240, "s"},
    {100242, "s"},
    {100243, "s"},
    {100244, "s"},
    {100260, "ss"},
    {100310, "sddsdd"},
    {101000, "ssddd"},
    {101010, "ssdd"},
    {101020, "ssd"},
    {101030, "ssd"},
    {101100, "d"},
    {101110, ""},
    {101140, ""},
    {101150, ""},
    {101210, "ssdd"},
    {101220, "ssd"},
    {101230, "ss"},
    {101240, "ssdd"},
    {101250, "ss"},
    {101280, "s"},
    {101281, "ss"},
    {101282, "ss"},
    {101283, "ss"},
    {101284, "ss"},
    {101291, "ss"},
    {101292, "ss"},
    {101293, "ss"},
    {101295, "ss"},
    {101296, "ss"},
    {101297, "ss"},
    {101298, "ss"},
    {101300, "ss"},
    {101310, "sd"},
    {101320, "s"},
    {101330, "sd"},
    {101400, "ss"},
    {101420, "s"},
    {101450, "ss"},
    {101460, "ss"},
    {101510, ""},
    {101520, ""},
    {101600, "ssd"},
    {102000, ""},
    {102030, ""},
    {102040, ""},
    {102100, "sss"},
    {102110, "ss"},
    {102120, "ss"},
    {102130, "ss"},
    {102150, "s"},
    {102160, "s"},
    {102170, "ssd"},
    {105000, ""},
    {105200, "dd"},
    {105210, ""},
    {105220, ""},
    {107010, ""},
    {108010, ""},
    {108030, ""},
    {108040, ""},
    {108050, ""},
    {108070, ""},
    {108080, ""},
    {108090, ""},
    {108100, ""},
    {108110, ""},
    {108120, ""},
    {108180, "s"},
    {108200, ""},
    {108210, ""},
    {108220, ""},
    {110010, ""},
    {110200, ""},
    {120010, ""},
    {120020, ""},
    {120110, ""},
    {120120, ""},
    {160010, ""},
    {900000, ""},
    {900010, ""},
    {900020, ""},
    {900030, ""},
    {900050, ""},
    {900070, ""},
    {900090, "ss"},
    {900091, "ss"},
    {901000, ""},
    {901020, ""},
    {901030, ""},
};

// Codes whose texts the engine carries itself; a game text for them would never be shown.
constexpr int32_t kBuiltIn[] = {100000, 100010, 104010, 104030, 104060, 104100, 104110, 104111,
                                104120, 104130, 104140, 104150, 106010, 900040, 901040};

// The conversions of a printf-style format, in order; "?" for one this catalog must not use.
std::string directives(std::string_view text) {
  std::string out;
  // '%' is 0x25 and a Shift-JIS trail byte is at least 0x40, so going byte by byte cannot take
  // half a character for a conversion. "%s: %05d%%" gives "sd".
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '%') {
      continue;
    }
    if (++i < text.size() && text[i] == '%') {
      continue;
    }
    while (i < text.size() && std::string_view("-+ #0123456789.").find(text[i]) != std::string_view::npos) {
      i++;
    }
    // A '*' width, a length letter such as 'l' and a '%' at the very end all come out as '?',
    // which matches no letter in kRaised.
    out += (i < text.size() && (text[i] == 's' || text[i] == 'd')) ? text[i] : '?';
  }
  return out;
}

TEST(ErrorCatalog, EveryRaisedCodeHasTextsForItsArguments) {
  for (const Raised& r : kRaised) {
    SCOPED_TRACE(r.code);
    const ErrorTextSpec* spec = find_error_text(r.code);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->code, r.code);
    for (Language language : {Language::Japanese, Language::English}) {
      std::string_view text = spec->text(language);
      // An empty text has no conversions, so for a code without arguments the comparison below
      // would let it pass.
      EXPECT_FALSE(text.empty());
      // Equal strings mean that both languages take the arguments in the same order; a translation
      // cannot swap them.
      EXPECT_EQ(directives(text), r.arguments) << text;
    }
  }
}

TEST(ErrorCatalog, HoldsOnlyRaisedCodesAndFitsTheFile) {
  std::set<int32_t> raised;
  for (const Raised& r : kRaised) {
    raised.insert(r.code);
  }
  std::set<int32_t> seen;
  for (const ErrorTextSpec& spec : error_text_specs()) {
    EXPECT_TRUE(raised.count(spec.code) == 1) << spec.code << " is raised nowhere";
    EXPECT_TRUE(seen.insert(spec.code).second) << spec.code << " twice";
  }
  for (int32_t code : kBuiltIn) {
    EXPECT_EQ(find_error_text(code), nullptr) << code;
  }
  EXPECT_LE(error_text_specs().size(), kErrorTextLimit);
  EXPECT_EQ(find_error_text(0), nullptr);
  EXPECT_EQ(find_error_text(999999), nullptr);
}

// A text the engine shows must convert from code page 932: every lead byte has its trail byte.
// The Japanese one must also be Japanese, and the English one plain ASCII.
void expect_shift_jis(std::string_view text, bool japanese) {
  bool double_byte = false;
  for (size_t i = 0; i < text.size(); i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // An ASSERT leaves only this function, so the caller goes on with its next text.
    ASSERT_NE(c, 0) << "a NUL would end the text in the file";
    if (sjis_is_lead(c)) {
      ASSERT_LT(i + 1, text.size()) << "lead byte at the end";
      // Stepping over the trail byte keeps it from the single-byte test below: 0x5C after a lead
      // byte is half a character, not a backslash.
      unsigned char t = static_cast<unsigned char>(text[++i]);
      EXPECT_TRUE((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)) << "bad trail byte at " << i;
      double_byte = true;
    } else {
      // Half-width katakana, 0xA1 to 0xDF, are single bytes in code page 932 and are refused here.
      EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "stray byte " << int{c} << " at " << i;
    }
  }
  // One double-byte character is enough for a Japanese text; an empty one fails.
  EXPECT_EQ(double_byte, japanese);
}

TEST(ErrorCatalog, TextsAreShiftJis) {
  for (const ErrorTextSpec& spec : error_text_specs()) {
    SCOPED_TRACE(spec.code);
    expect_shift_jis(spec.japanese, true);
    expect_shift_jis(spec.english, false);
  }
  for (int n = 0; n < kErrorNumberCount; n++) {
    SCOPED_TRACE(n);
    expect_shift_jis(error_number_text(Language::Japanese, n), true);
    expect_shift_jis(error_number_text(Language::English, n), false);
  }
}

// Formatted the way the engine formats a report, each text shows every argument in its place.
TEST(ErrorCatalog, TextsFormatWithTheirArguments) {
  for (const Raised& r : kRaised) {
    SCOPED_TRACE(r.code);
    std::vector<std::string> shown;
    std::vector<FormatArg> args;
    shown.reserve(r.arguments.size());
    for (size_t i = 0; i < r.arguments.size(); i++) {
      // The position is part of each value, so swapped arguments show: "sd" gives "name0" and
      // "7001".
      shown.push_back(r.arguments[i] == 's' ? "name" + std::to_string(i) : std::to_string(7000 + i));
    }
    // Built in a second pass because the views point into shown, whose strings must not move any
    // more.
    for (size_t i = 0; i < r.arguments.size(); i++) {
      if (r.arguments[i] == 's') {
        args.emplace_back(std::string_view(shown[i]));
      } else {
        args.emplace_back(static_cast<long long>(7000 + i));
      }
    }
    const ErrorTextSpec* spec = find_error_text(r.code);
    ASSERT_NE(spec, nullptr);
    for (Language language : {Language::Japanese, Language::English}) {
      std::string message = format_text(spec->text(language), args);
      size_t at = 0;
      for (const std::string& s : shown) {
        // The search goes on from the last hit, so the values must appear in order; once one is
        // missing, at is npos and the rest fail too.
        at = message.find(s, at);
        EXPECT_NE(at, std::string::npos) << s << " missing or out of order in " << message;
      }
      // Catches a conversion left unformatted. A text with "%%" would fail as well, since it shows
      // a percent sign.
      EXPECT_EQ(message.find('%'), std::string::npos) << message;
    }
  }
}

// The numbers come from the errno macros because some differ between platforms, ENAMETOOLONG for
// one. The last two checks pin the bounds: -1 and kErrorNumberCount lie just outside the table and
// give an empty text.
TEST(ErrorCatalog, ErrorNumberTextsFollowTheCLibrary) {
  struct Case {
    int number;
    std::string_view english;
  };
  const Case cases[] = {{0, "No error."},
                        {ENOENT, "No such file or folder."},
                        {EACCES, "Permission denied."},
                        {ENOSPC, "No space left on the device."},
                        {EROFS, "Read-only file system."},
                        {ENAMETOOLONG, "File name too long."}};
  for (const Case& c : cases) {
    EXPECT_EQ(error_number_text(Language::English, c.number), c.english);
  }
  EXPECT_TRUE(error_number_text(Language::Japanese, -1).empty());
  EXPECT_TRUE(error_number_text(Language::English, kErrorNumberCount).empty());
}

}  // namespace
}  // namespace mv::catalog
