// One character drawn into a sprite, checked pixel by pixel against coverage counted from
// FreeType's own bitmap of the same glyph on the same font file, at the size Windows gives it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/text_draw.h"

namespace mv {
namespace {

// Each path comes from the build as a macro, and an empty string stands for a face that is not
// installed. The first face has a fixed pitch and the second a variable one, which the advance
// tests below rely on.
constexpr const char* kGothic = MORVEL_TEST_FONT_GOTHIC;
constexpr const char* kPGothic = MORVEL_TEST_FONT_PGOTHIC;
constexpr const char* kA = "\x82\xA0";  // あ, U+3042

// This has to be a macro used directly in a test body: GTEST_SKIP returns from the function it is
// written in, so in a helper it would end only the helper and the test would go on without fonts.
#define REQUIRE_TEST_FONTS()                                                                \
  if (std::string(kGothic).empty() || std::string(kPGothic).empty()) {                      \
    GTEST_SKIP() << "the IPA fonts are not installed (scripts/install-deps installs them)"; \
  }

// Windows reads a font height as the cell: usWinAscent + usWinDescent (1802 + 401 units of a
// 2048 em in both IPA Gothic faces) spans it, at whole pixels per em, with the baseline at the
// ascent scaled to them.
struct WindowsSize {
  int32_t height, ppem, baseline;
};
// For height 24, 24 * 2048 / 2203 is 22.3, so 22 pixels per em, and 22 * 1802 / 2048 is 19.4, so
// the baseline is at row 19. Height 96 gives 89.2 and 78.3 in the same way. A test that needs
// another height must add its row here.
constexpr WindowsSize kIpaSizes[] = {{24, 22, 19}, {96, 89, 78}};

WindowsSize windows_size(int32_t height) {
  for (const WindowsSize& s : kIpaSizes) {
    if (s.height == height) return s;
  }
  // A fatal assertion cannot be used in a function that returns a value, so the failure is
  // recorded and a filler size lets the test finish.
  ADD_FAILURE() << "no IPA size for height " << height;
  return {height, height, height};
}

// FreeType's monochrome bitmap of one character, placed with its cell's top-left at (0, 0).
struct Reference {
  int32_t side = 0;
  std::vector<uint8_t> ink;  // 1 where FreeType inked
  // Coordinates outside the canvas read as no ink, so callers may sample past its edges without
  // checks of their own.
  bool at(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < side && y < side && ink[static_cast<size_t>(y * side + x)] != 0;
  }
};

Reference reference(const char* file, uint32_t code_point, const WindowsSize& size, int32_t side) {
  Reference r{side, std::vector<uint8_t>(static_cast<size_t>(side * side), 0)};
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  EXPECT_EQ(FT_New_Face(lib, file, 0, &face), 0);
  EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size.ppem)), 0);
  // NO_BITMAP passes over bitmaps embedded in the font so that the outline itself is rendered, and
  // TARGET_MONO picks the hinting meant for one-bit output.
  EXPECT_EQ(FT_Load_Char(face, code_point, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO), 0);
  EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
  const FT_Bitmap& b = face->glyph->bitmap;
  // bitmap_top counts upwards from the baseline while cell rows count downwards, hence the
  // subtraction: with the baseline at 19 and a bitmap_top of 18, the glyph starts in row 1.
  const int32_t top = size.baseline - face->glyph->bitmap_top;
  for (int32_t y = 0; y < static_cast<int32_t>(b.rows); y++) {
    for (int32_t x = 0; x < static_cast<int32_t>(b.width); x++) {
      const int32_t cx = face->glyph->bitmap_left + x;
      const int32_t cy = top + y;
      // The bitmap has one bit per pixel, leftmost pixel in the highest bit, and rows are pitch
      // bytes apart. Pixel x = 10 is bit 0x20 of the row's second byte. Ink that falls outside the
      // canvas is dropped.
      if ((b.buffer[y * b.pitch + x / 8] & (0x80 >> (x % 8))) != 0 && cx >= 0 && cy >= 0 &&
          cx < side && cy < side) {
        r.ink[static_cast<size_t>(cy * side + cx)] = 1;
      }
    }
  }
  // The face goes first, because closing the library also destroys the faces still open in it.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return r;
}

Reference reference(const char* file, uint32_t code_point, int32_t height, int32_t side) {
  return reference(file, code_point, windows_size(height), side);
}

// The rightmost column holding ink, 0 when none does.
int32_t rightmost_ink(const Reference& ref) {
  int32_t right = 0;
  for (int32_t x = 0; x < ref.side; x++) {
    for (int32_t y = 0; y < ref.side; y++) {
      // Columns are visited from left to right, so the last one with ink wins. A result of 0 can
      // mean either no ink or ink in column 0 alone.
      if (ref.at(x, y)) right = x;
    }
  }
  return right;
}

// Coverage alpha of cell pixel (c, r) in a smooth cell of z columns and v rows.
int32_t expected_alpha(const Reference& ref, int32_t c, int32_t r, int32_t z, int32_t v) {
  int32_t n = 0;
  for (int32_t k = 0; k < 4; k++) {
    for (int32_t j = 0; j < 4; j++) {
      // The reference is drawn at four times the cell size, so a pixel takes four columns and four
      // rows of it. Only the starting row scales with the line size. With z = 24 and v = 12, row 1
      // starts at 8 and rows 4 to 7 are skipped; with v = 30 it starts at 3, a row that row 0 has
      // also read.
      n += ref.at(4 * c + j, 4 * r * z / v + k) ? 1 : 0;
    }
  }
  // Fifteen samples give 240, but sixteen would give 256, which does not fit a byte, so full
  // coverage is set to 255.
  return n == 16 ? 255 : 16 * n;
}

struct Fixture {
  // Declared before text, which keeps a plain pointer to it. Members are destroyed in reverse
  // order, so the font system outlives the state that points to it.
  std::unique_ptr<platform::fonts::FontSystem> fonts;
  TextState text;
  DisplayObject sprite;

  explicit Fixture(const char* file, int32_t w = 40, int32_t h = 40, uint32_t fill = 0x11223344) {
    std::string error;
    fonts = platform::fonts::make_font_system({file}, error);
    EXPECT_NE(fonts, nullptr) << error;
    text.fonts = fonts.get();
    sprite.width = w;
    sprite.height = h;
    // The buffer is longer than the picture: 40 by 40 pixels need 6400 bytes and it has 6564. The
    // fill covers the tail too, so comparing the whole vector also shows writes past the last row.
    sprite.pixels.resize(static_cast<size_t>(w * (h + 1) * 4 + 4));
    for (size_t i = 0; i < sprite.pixels.size(); i++) {
      // The lowest byte goes first, so 0x11223344 is stored as blue 0x44, green 0x33, red 0x22,
      // alpha 0x11.
      sprite.pixels[i] = static_cast<uint8_t>(fill >> (8 * (i % 4)));
    }
  }
  const uint8_t* px(int32_t x, int32_t y) const {
    return &sprite.pixels[static_cast<size_t>((y * sprite.width + x) * 4)];
  }
  // Without an error pointer the draw is expected to succeed. A test that wants a failure passes
  // one and checks the code itself.
  int32_t draw(std::string_view ch, const GlyphStyle& s, int32_t x, int32_t y, int32_t* error = nullptr) {
    int32_t advance = 0;
    int32_t e = draw_text_char(text, ch, s, x, y, sprite, nullptr, advance);
    if (error != nullptr) *error = e;
    else EXPECT_EQ(e, 0);
    return advance;
  }
};

// Undoes the fill's byte order, so a pixel can be compared with a 0xAARRGGBB constant whatever the
// byte order of the host.
uint32_t bgra(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

TEST(TextDraw, SmoothCellsTakeCoverageOfSixteenSamplesWithTheRowGradient) {
  REQUIRE_TEST_FONTS();
  // One 96-pixel reference serves the three line sizes, since the line size changes only which of
  // its rows are sampled.
  const Reference ref = reference(kGothic, 0x3042, 96, glyph_canvas_side(24));
  const struct {
    int32_t line_size;
    int32_t top, bottom;
  } cases[] = {{24, 0xFF8040, -1}, {12, 0xFF0000, 0x0000FF}, {30, 0x00FF00, 0x000000}};
  for (const auto& c : cases) {
    Fixture f(kGothic);
    GlyphStyle s{c.top, c.bottom, 24, c.line_size, false, true, 0, 0};
    EXPECT_EQ(f.draw(kA, s, 5, 3), 24);  // fixed pitch: a full cell
    EXPECT_EQ(f.sprite.alpha_channel, 1);
    int inked = 0;
    for (int32_t r = 0; r < c.line_size; r++) {
      const int32_t bottom = c.bottom == -1 ? c.top : c.bottom;
      // Dividing by line_size - 1 makes the last row reach the bottom colour exactly, and a single
      // row must avoid that division by zero. In the 12-row case, row 5 has red 255 - 255 * 5 / 11
      // = 140 and blue 115.
      auto channel = [&](int shift) {
        const int32_t t = (c.top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
        return static_cast<uint32_t>(c.line_size > 1 ? t + (b - t) * r / (c.line_size - 1) : t);
      };
      for (int32_t col = 0; col < 24; col++) {
        const uint32_t a = static_cast<uint32_t>(expected_alpha(ref, col, r, 24, c.line_size));
        inked += a != 0;
        // Blend 0 replaces the whole pixel, so uncovered pixels still take the row's colour, with
        // alpha 0.
        const uint32_t want = channel(0) | channel(8) << 8 | channel(16) << 16 | a << 24;
        ASSERT_EQ(bgra(f.px(5 + col, 3 + r)), want) << "row " << r << " column " << col
                                                     << " line size " << c.line_size;
      }
    }
    // Guards against a blank reference and a blank drawing agreeing with each other.
    EXPECT_GT(inked, 50);
    EXPECT_EQ(bgra(f.px(4, 3)), 0x11223344u);   // left of the cell
    EXPECT_EQ(bgra(f.px(29, 3)), 0x11223344u);  // right of it
  }
}

TEST(TextDraw, SmoothBlendOneMixesTheInkOverTheOldPixels) {
  REQUIRE_TEST_FONTS();
  const Reference ref = reference(kGothic, 0x3042, 96, glyph_canvas_side(24));
  Fixture f(kGothic, 40, 40, 0x80204060);  // alpha 0x80, red 0x20, green 0x40, blue 0x60
  GlyphStyle s{0xFFFFFF, -1, 24, 24, false, true, 1, 0};
  f.draw(kA, s, 0, 0);
  for (int32_t r = 0; r < 24; r++) {
    for (int32_t c = 0; c < 24; c++) {
      const int32_t a = expected_alpha(ref, c, r, 24, 24);
      // With a = 0 the old 128 stays, with a = 255 the result is 255, and half coverage, a = 128,
      // gives 128 + 128 - 64 = 192.
      const int32_t alpha = 0x80 + a - (a + 1) * 0x80 / 256;
      const uint8_t* p = f.px(c, r);
      ASSERT_EQ(p[3], alpha);
      // The ink is white, hence 255. For a = 128 blue becomes 96 + 159 * 129 / 193 = 202. The + 1
      // terms count even at a = 0, where blue moves from 0x60 to 0x61, so the integer rounding has
      // to match exactly.
      ASSERT_EQ(p[0], 0x60 + (255 - 0x60) * (a + 1) / (alpha + 1));
      ASSERT_EQ(p[2], 0x20 + (255 - 0x20) * (a + 1) / (alpha + 1));
    }
  }
}

TEST(TextDraw, SharpCellsWriteOneSampleEachAndBlendOneKeepsThePaper) {
  REQUIRE_TEST_FONTS();
  const int32_t side = glyph_canvas_side(24);
  // Sharp cells are compared with a reference at the cell's own 24 pixels, one sample to a pixel,
  // not with the fourfold one.
  const Reference ref = reference(kGothic, 0x3042, 24, side);
  for (uint8_t blend : {0, 1}) {
    Fixture f(kGothic);
    GlyphStyle s{0x0000FF, -1, 24, 24, false, false, blend, 0};
    f.draw(kA, s, 2, 2);
    for (int32_t r = 0; r < 24; r++) {
      for (int32_t c = 0; c < 24; c++) {
        const uint32_t want = ref.at(c, r) ? 0xFF0000FFu : blend == 0 ? 0xFF000000u : 0x11223344u;
        ASSERT_EQ(bgra(f.px(2 + c, 2 + r)), want) << int(blend) << " " << r << "," << c;
      }
    }
  }
}

TEST(TextDraw, ACellPartlyOutsideThePictureIsNotDrawnButStillAdvances) {
  REQUIRE_TEST_FONTS();
  // A 24-pixel cell in a 40-pixel picture fits up to position 16; at 17 it would end one pixel
  // outside. The cell is dropped whole, not clipped.
  for (auto [x, y] : {std::pair{17, 0}, std::pair{0, 17}, std::pair{-1, 0}, std::pair{0, -1}}) {
    Fixture f(kGothic);
    const std::vector<uint8_t> before = f.sprite.pixels;
    EXPECT_EQ(f.draw(kA, GlyphStyle{}, x, y), 24);
    EXPECT_EQ(f.sprite.pixels, before) << x << "," << y;
    EXPECT_EQ(f.sprite.alpha_channel, 0);
  }
}

TEST(TextDraw, ThicknessDrawsTheGlyphAtNineOffsets) {
  REQUIRE_TEST_FONTS();
  const Reference ref = reference(kGothic, 0x3042, 24, glyph_canvas_side(24));
  Fixture f(kGothic);
  GlyphStyle s{0x0000FF, -1, 24, 24, false, false, 1, 2};
  // Starting at 8 leaves room for the offsets: the nine copies span 6 to 33, well inside the 40
  // pixels.
  f.draw(kA, s, 8, 8);
  for (int32_t y = 0; y < 40; y++) {
    for (int32_t x = 0; x < 40; x++) {
      bool want = false;
      for (int dy : {-2, 0, 2}) {
        for (int dx : {-2, 0, 2}) {
          const int32_t cx = x - 8 - dx, cy = y - 8 - dy;
          // Works backwards from the picture: a pixel is inked if one of the nine shifted cells
          // has ink there. Each copy is limited to the 24-pixel cell, as the reference canvas may
          // be larger.
          want = want || (cx >= 0 && cy >= 0 && cx < 24 && cy < 24 && ref.at(cx, cy));
        }
      }
      ASSERT_EQ(bgra(f.px(x, y)), want ? 0xFF0000FFu : 0x11223344u) << x << "," << y;
    }
  }
}

TEST(TextDraw, AdvanceAndHeightFollowThePitchOfTheFace) {
  REQUIRE_TEST_FONTS();
  Fixture fixed(kGothic);
  Fixture variable(kPGothic);
  const int32_t rightmost = rightmost_ink(reference(kPGothic, 'i', 96, glyph_canvas_side(24)));
  const int32_t wide_right = rightmost_ink(reference(kPGothic, 0x3042, 96, glyph_canvas_side(24)));
  const struct {
    const char* what;
    Fixture& f;
    const char* text;
    int32_t size;
    int32_t advance;
  } cases[] = {
      {"fixed, double-byte", fixed, kA, 24, 24},
      {"fixed, single-byte", fixed, "i", 24, 12},
      {"fixed, a lone lead byte", fixed, "\x82", 24, 12},
      {"variable, narrow", variable, "i", 24, std::min(24, rightmost / 4 + 4)},
      {"variable, wide", variable, kA, 24, std::min(24, wide_right / 4 + 4)},
      {"variable, a space has no ink", variable, " ", 24, 4},
      {"size 0", fixed, kA, 0, 0},
      {"size 257 is refused", fixed, kA, 257, 0},
  };
  for (const auto& c : cases) {
    GlyphMetrics m;
    // Sizes 0 and 257 also return 0 here; the refusal shows only as an advance of 0.
    EXPECT_EQ(measure_glyph(c.f.text, c.text, c.size, false, true, m), 0) << c.what;
    EXPECT_EQ(m.advance, c.advance) << c.what;
  }
  GlyphMetrics m;
  EXPECT_EQ(measure_glyph(variable.text, kA, 24, false, true, m), 0);
  EXPECT_EQ(m.height, 24);
  // Sharp glyphs are drawn at the cell's own size and measured so.
  const int32_t sharp_right = rightmost_ink(reference(kPGothic, 'i', 24, glyph_canvas_side(24)));
  EXPECT_EQ(measure_glyph(variable.text, "i", 24, false, false, m), 0);
  // This reference is already in cell columns, so its rightmost column is not divided by 4 as it
  // was for smooth glyphs.
  EXPECT_EQ(m.advance, std::min(24, sharp_right + 4));
}

TEST(TextDraw, ErrorsAndEmptyTargets) {
  REQUIRE_TEST_FONTS();
  Fixture f(kGothic);
  TextState no_fonts;
  int32_t advance = 0;
  EXPECT_EQ(draw_text_char(no_fonts, kA, GlyphStyle{}, 0, 0, f.sprite, nullptr, advance),
            kErrGlyphFont);
  f.text.current_font = 1;  // the count: past the list
  int32_t error = 0;
  f.draw(kA, GlyphStyle{}, 0, 0, &error);
  EXPECT_EQ(error, kErrGlyphFont);
  f.text.current_font = 0;
  // A target without pixels is no error, and the advance is still reported so that layout can go
  // on.
  DisplayObject empty;
  EXPECT_EQ(draw_text_char(f.text, kA, GlyphStyle{}, 0, 0, empty, nullptr, advance), 0);
  EXPECT_EQ(advance, 24);
}

TEST(TextDraw, TheLargestSizeDrawsOnItsLargestCanvas) {
  REQUIRE_TEST_FONTS();
  Fixture f(kGothic, 256, 256);
  GlyphStyle s{0xFFFFFF, -1, 256, 256, true, true, 0, 0};
  EXPECT_EQ(f.draw(kA, s, 0, 0), 256);
  int inked = 0;
  for (int32_t i = 0; i < 256 * 256; i++) {
    inked += f.sprite.pixels[static_cast<size_t>(i * 4 + 3)] != 0;
  }
  EXPECT_GT(inked, 5000);
  EXPECT_EQ(f.text.cache.entries.front().glyph.side, glyph_canvas_side(256));
}

TEST(GlyphCache, EachGlyphIsRenderedOnceAndTheCacheStaysWithinItsBytes) {
  REQUIRE_TEST_FONTS();
  Fixture f(kGothic);
  for (int i = 0; i < 3; i++) {
    f.draw(kA, GlyphStyle{}, 0, 0);
  }
  EXPECT_EQ(f.text.cache.renders, 1u);
  const size_t one = f.text.cache.bytes;
  // Leaves room for two glyphs of this size. The four draws then each render: "a" joins あ, "b"
  // pushes out あ, "c" pushes out "a", and the last "a" pushes out "b".
  f.text.cache.byte_limit = 2 * one;
  for (const char* ch : {"a", "b", "c", "a"}) {
    f.draw(ch, GlyphStyle{}, 0, 0);
  }
  EXPECT_LE(f.text.cache.bytes, 2 * one);
  EXPECT_EQ(f.text.cache.entries.size(), 2u);
  EXPECT_EQ(f.text.cache.renders, 5u);  // "a" was evicted by "c" and rendered again
}

// A font without OS/2 metrics is sized by its hhea ascent and descent: IPA Gothic's 1802 and 246
// span its whole 2048 em, so a 24-row cell is 24 pixels per em with the baseline at row 21.
TEST(TextDraw, AFontWithoutWindowsMetricsIsSizedByItsHhea) {
  REQUIRE_TEST_FONTS();
  std::ifstream in(kGothic, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The table directory: 12 bytes of header, then 16 bytes a table, the tag first.
  const size_t tables = static_cast<size_t>(static_cast<uint8_t>(bytes.at(4)) << 8 |
                                            static_cast<uint8_t>(bytes.at(5)));
  bool renamed = false;
  for (size_t i = 0; i < tables && 12 + 16 * i + 4 <= bytes.size(); i++) {
    if (bytes.compare(12 + 16 * i, 4, "OS/2") == 0) {
      bytes[12 + 16 * i + 3] = '3';  // FreeType no longer finds the table
      renamed = true;
    }
  }
  ASSERT_TRUE(renamed);
  std::random_device rd;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("morvel-no-os2-" + std::to_string(rd()) + ".ttf");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // FreeType opens it.
  std::ofstream(file, std::ios::binary) << bytes;
  {
    // With the Windows metrics still in use the size would be 22 with the baseline at 19, so the
    // comparison tells the two sizings apart.
    const Reference ref =
        reference(file.c_str(), 0x3042, WindowsSize{24, 24, 21}, glyph_canvas_side(24));
    Fixture f(file.c_str());
    GlyphStyle s{0x0000FF, -1, 24, 24, false, false, 0, 0};
    f.draw(kA, s, 2, 2);
    int inked = 0;
    for (int32_t r = 0; r < 24; r++) {
      for (int32_t c = 0; c < 24; c++) {
        inked += ref.at(c, r) ? 1 : 0;
        ASSERT_EQ(bgra(f.px(2 + c, 2 + r)), ref.at(c, r) ? 0xFF0000FFu : 0xFF000000u)
            << r << "," << c;
      }
    }
    EXPECT_GT(inked, 50);
  }
  // The fixture's scope has ended, so its font system no longer uses the file when it is removed.
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace mv
