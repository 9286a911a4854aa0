// The font list and glyph rendering on named font files, and fontconfig's stand-ins for the
// Windows faces games ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fonts/font_system.h"

namespace mv::platform::fonts {
namespace {

// The build supplies both paths as macros; an empty one makes REQUIRE_TEST_FONTS skip the test
// that asks for it.
constexpr const char* kGothic = MORVEL_TEST_FONT_GOTHIC;
constexpr const char* kPGothic = MORVEL_TEST_FONT_PGOTHIC;

// A macro and not a function because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave only the helper, and the test would carry on with empty paths.
#define REQUIRE_TEST_FONTS()                                                          \
  if (std::string(kGothic).empty() || std::string(kPGothic).empty()) {                \
    GTEST_SKIP() << "the IPA fonts are not installed (scripts/install-deps installs them)"; \
  }

// A failed load is reported with the loader's message but does not stop the test: the null pointer
// still comes back, so callers need their own ASSERT_NE before they use it.
std::unique_ptr<FontSystem> fonts_of(const std::vector<std::string>& files) {
  std::string error;
  auto fonts = make_font_system(files, error);
  EXPECT_NE(fonts, nullptr) << error;
  return fonts;
}

// Ink is a 0 bit and paper a 1 bit, so this counts the clear bits. A byte of 0xFF adds nothing,
// 0x7F adds 8 - 7 = 1.
int ink_count(const std::vector<uint8_t>& canvas) {
  int n = 0;
  for (uint8_t b : canvas) {
    n += 8 - __builtin_popcount(b);
  }
  return n;
}

// Draws on a square canvas of one bit per pixel that starts as all paper. Rows have no padding, so
// side must be a multiple of 8: 160 gives 20 bytes a row and 3200 in all. The result code is
// checked here, and unless a caller says otherwise it has to be ok.
std::vector<uint8_t> rendered(FontSystem& fonts, const GlyphRequest& r, int32_t side,
                              RenderResult expected = RenderResult::ok) {
  std::vector<uint8_t> canvas(static_cast<size_t>(side) * static_cast<size_t>(side / 8), 0xFF);
  EXPECT_EQ(fonts.render(r, canvas.data(), side), expected);
  return canvas;
}

TEST(FontSystem, ListsNamedFilesWithJapaneseNamesCoverageAndPitch) {
  REQUIRE_TEST_FONTS();
  auto fonts = fonts_of({kGothic, kPGothic});
  ASSERT_NE(fonts, nullptr);
  const auto& faces = fonts->faces();
  ASSERT_EQ(faces.size(), 2u);
  // IPAゴシック and IPA Pゴシック in code page 932
  EXPECT_EQ(faces[0].name, "IPA\x83\x53\x83\x56\x83\x62\x83\x4E");
  EXPECT_EQ(faces[1].name, "IPA P\x83\x53\x83\x56\x83\x62\x83\x4E");
  EXPECT_EQ(faces[0].other_script, 0);
  EXPECT_EQ(faces[0].pitch_class, kPitchFixed);
  EXPECT_EQ(faces[1].pitch_class, kPitchVariable);
}

// Noto Sans Mono CJK has no spacing fontconfig can see; its advances make it fixed pitch, while
// Noto Sans CJK in the same collection stays proportional.
TEST(FontSystem, APitchFontconfigCannotSeeIsTakenFromTheAdvances) {
  const std::string noto = MORVEL_TEST_FONT_NOTO_CJK;
  if (noto.empty()) GTEST_SKIP() << "the Noto CJK fonts are not installed";
  auto fonts = fonts_of({noto});
  ASSERT_NE(fonts, nullptr);
  const struct {
    const char* name;
    uint8_t pitch;
  } cases[] = {{"Noto Sans Mono CJK JP", kPitchFixed}, {"Noto Sans CJK JP", kPitchVariable}};
  for (const auto& c : cases) {
    // Stays null when the collection has no face of that name; the assertion below then ends the
    // test before the pointer is used.
    const FontFace* face = nullptr;
    for (const FontFace& f : fonts->faces()) {
      if (f.name == c.name) face = &f;
    }
    ASSERT_NE(face, nullptr) << c.name;
    EXPECT_EQ(face->pitch_class, c.pitch) << c.name;
    EXPECT_EQ(face->other_script, 0) << c.name;
  }
}

TEST(FontSystem, AFileThatIsNoFontIsRefusedWithItsName) {
  std::string error;
  EXPECT_EQ(make_font_system({"/nonexistent/none.ttf"}, error), nullptr);
  // The message has to name the file, since a caller may pass several and needs to know which one
  // was refused.
  EXPECT_NE(error.find("none.ttf"), std::string::npos) << error;
}

TEST(FontSystem, RendersInkInsideTheCellAndBoldAddsInk) {
  REQUIRE_TEST_FONTS();
  auto fonts = fonts_of({kGothic});
  ASSERT_NE(fonts, nullptr);
  const int32_t side = 160;
  // The request holds the face's index in faces(), the height in pixels, the bold flag and the
  // character's bytes in code page 932.
  auto regular = rendered(*fonts, {0, 96, false, "\x82\xA0"}, side);  // あ
  auto bold = rendered(*fonts, {0, 96, true, "\x82\xA0"}, side);
  // A floor well under the 96 x 96 = 9216 pixels of the cell, enough to tell a drawn character
  // from stray dots.
  EXPECT_GT(ink_count(regular), 500);
  EXPECT_GT(ink_count(bold), ink_count(regular));
  // Nothing below the 96-pixel cell or right of it.
  for (int32_t y = 0; y < side; y++) {
    for (int32_t x = 0; x < side; x++) {
      // The leftmost pixel is the top bit of its byte. For x = 10, y = 1 that is byte 20 + 1 = 21
      // and mask 0x80 >> 2 = 0x20; a clear bit there is ink.
      bool ink = (regular[static_cast<size_t>(y * side / 8 + x / 8)] & (0x80 >> (x % 8))) == 0;
      if (ink) {
        EXPECT_LT(y, 96);
        EXPECT_LT(x, 96);
      }
    }
  }
}

TEST(FontSystem, CharactersWithoutAGlyphDrawNothing) {
  REQUIRE_TEST_FONTS();
  auto fonts = fonts_of({kGothic});
  ASSERT_NE(fonts, nullptr);
  // None of these counts as an error: rendered() still expects ok for each, and the canvas has to
  // stay all paper. Index 5 is out of range because only one file is loaded.
  const struct {
    const char* what;
    GlyphRequest request;
  } cases[] = {
      {"a lone lead byte", {0, 96, false, "\x82"}},
      {"a space", {0, 96, false, " "}},
      {"height 0", {0, 0, false, "\x82\xA0"}},
      {"a face number past the list", {5, 96, false, "\x82\xA0"}},
      {"an unmapped double-byte code", {0, 96, false, "\x85\x40"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ink_count(rendered(*fonts, c.request, 160)), 0) << c.what;
  }
}

TEST(FontSystem, PNamesGetProportionalFacesAndTheOthersFixedOnes) {
  REQUIRE_TEST_FONTS();
  // Listed proportional face first, so that neither order nor fontconfig's spacing weight decides.
  auto fonts = fonts_of({kPGothic, kGothic});
  ASSERT_NE(fonts, nullptr);
  const auto& faces = fonts->faces();
  ASSERT_EQ(faces.size(), 2u);
  // The names differ in the full-width P, bytes 82 6F, and that letter decides the expected pitch.
  // Both loaded faces are gothic, so the mincho names have to settle for a gothic face of the
  // right pitch.
  const struct {
    const char* name;
    uint8_t pitch;
  } cases[] = {
      {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", kPitchFixed},  // ＭＳ ゴシック
      {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E",  // ＭＳ Ｐゴシック
       kPitchVariable},
      {"\x95\x57\x8F\x80\x83\x53\x83\x56\x83\x62\x83\x4E", kPitchFixed},      // 標準ゴシック
      {"\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9", kPitchFixed},                     // ＭＳ 明朝
      {"\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9", kPitchVariable},        // ＭＳ Ｐ明朝
      {"\x95\x57\x8F\x80\x96\xBE\x92\xA9", kPitchFixed},                          // 標準明朝
  };
  for (const auto& c : cases) {
    const int32_t i = fonts->substitute(c.name);
    ASSERT_GE(i, 0) << c.name;
    const FontFace& face = faces[static_cast<size_t>(i)];
    EXPECT_EQ(face.pitch_class, c.pitch) << face.name;
    // IPA Pゴシック is the proportional face, IPAゴシック the fixed one.
    EXPECT_EQ(face.name, c.pitch == kPitchVariable ? "IPA P\x83\x53\x83\x56\x83\x62\x83\x4E"
                                                   : "IPA\x83\x53\x83\x56\x83\x62\x83\x4E");
  }
}

TEST(FontSystem, WellKnownWindowsFacesGetAJapaneseFaceOfTheirKind) {
  // With no files named, the faces come from the fonts installed on the machine. The checks
  // therefore ask for properties of a face and not for a certain name.
  auto fonts = fonts_of({});
  ASSERT_NE(fonts, nullptr);
  const auto& faces = fonts->faces();
  // ＭＳ ゴシック, ＭＳ 明朝, ＭＳ Ｐゴシック
  for (const char* name : {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E",
                           "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9",
                           "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E"}) {
    int32_t i = fonts->substitute(name);
    ASSERT_GE(i, 0) << "no Japanese face installed (scripts/install-deps installs some)";
    EXPECT_EQ(faces[static_cast<size_t>(i)].other_script, 0);
  }
  EXPECT_EQ(fonts->substitute("Arial"), -1);
  // ＭＳ ゴシック is fixed pitch; its stand-in is too where one is installed.
  int32_t gothic = fonts->substitute("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
  // The two styles must not collapse into one face, so this needs at least two suitable Japanese
  // faces installed.
  int32_t mincho = fonts->substitute("\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9");
  EXPECT_NE(gothic, mincho);
}

}  // namespace
}  // namespace mv::platform::fonts
