/*
 * Builds small bitmap files in memory, some of them then damaged byte by byte, and checks what
 * decode_bmp makes of them. A BmpSpec goes through make_bmp to become file bytes, and decode_bmp
 * turns those into a Picture of four bytes a pixel, top row first, or returns -1 with a message in
 * the engine. The palette written by grey_ramp and the colours expected through ramp use the same
 * formula and have to change together.
 */
#include <gtest/gtest.h>

#include "common/byte_reader.h"
#include "graphics/picture_fixtures.h"
#include "support/test_engine.h"
#include "graphics/graphics_state.h"

namespace mv {
namespace {

using test::BmpSpec;
using test::Bytes;
using test::pixel_at;
using test::TestEngine;
using Pixel = std::array<uint8_t, 4>;

// Useful up to 16 entries: index 15 gives 240, 241, 242, and index 16 would wrap round to the same
// colour as index 0.
std::vector<std::array<uint8_t, 4>> grey_ramp(int n) {
  std::vector<std::array<uint8_t, 4>> palette;
  for (int i = 0; i < n; i++) {
    uint8_t v = static_cast<uint8_t>(i * 16);
    palette.push_back({v, static_cast<uint8_t>(v + 1), static_cast<uint8_t>(v + 2), 0x55});
  }
  return palette;
}

// Palette index i is (16i, 16i + 1, 16i + 2) with alpha 255 whatever the reserved byte holds.
Pixel ramp(int i) {
  // For example, index 3 gives (48, 49, 50, 255).
  uint8_t v = static_cast<uint8_t>(i * 16);
  return {v, static_cast<uint8_t>(v + 1), static_cast<uint8_t>(v + 2), 255};
}

// Rows are listed from the top. The sizes are asserted first so that pixel_at is not asked for a
// pixel outside the picture; a failed ASSERT leaves only this helper, and the calling test goes
// on.
void expect_pixels(const Picture& p, const std::vector<std::vector<Pixel>>& rows) {
  ASSERT_EQ(p.height, static_cast<int32_t>(rows.size()));
  for (size_t y = 0; y < rows.size(); y++) {
    ASSERT_EQ(p.width, static_cast<int32_t>(rows[y].size()));
    for (size_t x = 0; x < rows[y].size(); x++) {
      EXPECT_EQ(pixel_at(p, static_cast<int32_t>(x), static_cast<int32_t>(y)), rows[y][x])
          << "at " << x << "," << y;
    }
  }
}

// Every depth, with widths that leave row padding (filled with 0xEE) and bytes split across
// pixels, and two rows so the bottom-up order shows.
TEST(BmpReader, DecodesEveryDepthTopDown) {
  struct Case {
    const char* name;
    BmpSpec spec;
    std::vector<std::vector<Pixel>> expected;
    bool alpha_channel;
  };
  // In the 1-bit case 0xA5 is 10100101, giving indices 1 0 1 0 0 1 0 1, and the top bit of 0x80
  // gives the ninth pixel. In the 4-bit case 0x1F 0x70 gives 1, 15 and 7, the last nibble being
  // unused. A 24-bit row of 9 bytes is padded to 12, as bitmap rows end on a multiple of four.
  const Case cases[] = {
      {"1 bit, 9 wide: bits from the most significant, into a second byte",
       {.width = 9,
        .height = 2,
        .bit_count = 1,
        .palette = grey_ramp(2),
        .rows = {{0xA5, 0x80}, {0x0F, 0x00}}},
       {{ramp(1), ramp(0), ramp(1), ramp(0), ramp(0), ramp(1), ramp(0), ramp(1), ramp(1)},
        {ramp(0), ramp(0), ramp(0), ramp(0), ramp(1), ramp(1), ramp(1), ramp(1), ramp(0)}},
       false},
      {"4 bits, 3 wide: high nibble first",
       {.width = 3,
        .height = 2,
        .bit_count = 4,
        .palette = grey_ramp(16),
        .rows = {{0x1F, 0x70}, {0xE2, 0x30}}},
       {{ramp(1), ramp(15), ramp(7)}, {ramp(14), ramp(2), ramp(3)}},
       false},
      {"8 bits, 3 wide",
       {.width = 3,
        .height = 2,
        .bit_count = 8,
        .palette = grey_ramp(16),
        .rows = {{4, 5, 6}, {15, 0, 9}}},
       {{ramp(4), ramp(5), ramp(6)}, {ramp(15), ramp(0), ramp(9)}},
       false},
      {"24 bits, 3 wide: a stride of 12 bytes",
       {.width = 3,
        .height = 2,
        .bit_count = 24,
        .rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}},
       {{{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}},
        {{10, 11, 12, 255}, {13, 14, 15, 255}, {16, 17, 18, 255}}},
       false},
      {"32 bits: alpha from the file",
       {.width = 2,
        .height = 2,
        .bit_count = 32,
        .rows = {{1, 2, 3, 0, 4, 5, 6, 128}, {7, 8, 9, 255, 10, 11, 12, 1}}},
       {{{1, 2, 3, 0}, {4, 5, 6, 128}}, {{7, 8, 9, 255}, {10, 11, 12, 1}}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine t;
    Picture p;
    // Starts as the opposite of the expected value, so the test fails if decoding leaves the flag
    // untouched.
    p.alpha_channel = !c.alpha_channel;
    ASSERT_EQ(decode_bmp(t.engine, test::make_bmp(c.spec), "a.bmp", p), 0);
    expect_pixels(p, c.expected);
    EXPECT_EQ(p.alpha_channel, c.alpha_channel);
    // The buffer is larger than the picture by one row and one pixel: 3 by 2 pixels take 12 * 3 +
    // 4 = 40 bytes, not 24. Code that sizes or compares such buffers has to count the extra.
    EXPECT_EQ(p.pixels.size(), size_t(p.width) * 4 * (p.height + 1) + 4);
    EXPECT_TRUE(t.dialogs->records.empty());
  }
}

TEST(BmpReader, PaletteSlotsBeyondColoursUsedAreOpaqueBlack) {
  TestEngine t;
  BmpSpec spec{.width = 3,
               .height = 1,
               .bit_count = 8,
               .colours_used = 2,
               .palette = grey_ramp(2),
               .rows = {{0, 1, 2}}};
  // The headers and two palette entries end at byte 54 + 8 = 62. Starting the pixels at 66 leaves
  // a gap just where slot 2 would lie, so it can be filled without touching the pixels.
  spec.data_offset = 54 + 2 * 4 + 4;
  Bytes file = test::make_bmp(spec);
  // What slot 2 would be if more than the two used entries were taken.
  file[62] = file[63] = file[64] = 9;
  Picture p;
  ASSERT_EQ(decode_bmp(t.engine, file, "a.bmp", p), 0);
  expect_pixels(p, {{ramp(0), ramp(1), {0, 0, 0, 255}}});
}

// A 16-bit file is not an error: decoding succeeds with the right size and every byte zero, and
// the stored row bytes do not show.
TEST(BmpReader, OtherDepthsKeepTheSizeWithTransparentPixels) {
  TestEngine t;
  BmpSpec spec{.width = 2, .height = 2, .bit_count = 16, .rows = {{1, 2, 3, 4}, {5, 6, 7, 8}}};
  Picture p;
  ASSERT_EQ(decode_bmp(t.engine, test::make_bmp(spec), "a.bmp", p), 0);
  expect_pixels(p, {{{0, 0, 0, 0}, {0, 0, 0, 0}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}});
  EXPECT_FALSE(p.alpha_channel);
}

TEST(BmpReader, RefusedFilesReportTheirCodeWithTheFileName) {
  const BmpSpec good{.width = 3,
                     .height = 2,
                     .bit_count = 8,
                     .palette = grey_ramp(4),
                     .rows = {{0, 1, 2}, {3, 2, 1}}};
  struct Case {
    const char* name;
    Bytes file;
    int32_t code;
  };
  std::vector<Case> cases;
  // Changes a copy of the good spec, so that one case does not carry over into the next.
  auto with = [&](auto change) {
    BmpSpec s = good;
    change(s);
    return test::make_bmp(s);
  };
  Bytes not_bm = test::make_bmp(good);
  not_bm[1] = 'A';
  cases.push_back({"type not BM", not_bm, 100070});
  cases.push_back({"header cut short", Bytes(not_bm.begin(), not_bm.begin() + 30), 100070});
  Bytes low_offset = test::make_bmp(good);
  // Bytes 10 to 13 hold the offset of the pixel data; 10 would place the pixels inside the headers
  // themselves.
  store_le32(&low_offset[10], 10);
  cases.push_back({"pixel data offset 10", low_offset, 100080});
  cases.push_back({"8 bits compressed", with([](BmpSpec& s) { s.compression = 1; }), 100090});
  // Compression 2 is the run-length form for 4 bits, as 1 is for 8 bits. The rows are packed again
  // because three pixels now take two bytes.
  cases.push_back({"4 bits compressed", with([](BmpSpec& s) {
                     s.bit_count = 4;
                     s.compression = 2;
                     s.rows = {{0x01, 0x20}, {0x32, 0x10}};
                   }),
                   100090});
  // The rows remain those of the small picture, yet the expected code is the one for size, not the
  // 100080 of rows missing from the file.
  cases.push_back({"width 8193", with([](BmpSpec& s) { s.width = 8193; }), 100091});
  cases.push_back({"height 8193", with([](BmpSpec& s) { s.height = 8193; }), 100091});
  // A negative height is how the format marks rows stored from the top; this reader refuses it
  // with the same code as an empty width.
  cases.push_back({"top-down (negative height)", with([](BmpSpec& s) { s.height = -2; }), 100092});
  cases.push_back({"width 0", with([](BmpSpec& s) { s.width = 0; }), 100092});
  // A row here is three pixel bytes and one of padding, and the top row is stored last. Cutting
  // one byte would lose only padding; the second takes a pixel.
  Bytes cut = test::make_bmp(good);
  cut.resize(cut.size() - 2);  // the top row loses a pixel
  cases.push_back({"rows past the end of the file", cut, 100080});
  Bytes palette_cut = test::make_bmp(good);
  // Zero colours used means the full 256 at 8 bits, or 1024 bytes of palette, while the file is
  // cut to 70 bytes. The pixels are gone too, but the palette is the fault reported.
  store_le32(&palette_cut[46], 0);  // 256 entries declared
  palette_cut.resize(54 + 4 * 4);
  cases.push_back({"palette past the end of the file", palette_cut, 100070});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine t;
    // Makes messages show the code and arguments in place of the text, as in "100070 cg\x.bmp|",
    // so each case can compare the exact code.
    test::show_codes(t.engine);
    Picture p;
    EXPECT_EQ(decode_bmp(t.engine, c.file, "cg\\x.bmp", p), -1);
    EXPECT_EQ(t.engine.errors.message, std::to_string(c.code) + " cg\\x.bmp|");
    EXPECT_TRUE(t.engine.flags.halted);
  }
}

// Padding missing after the last stored row (the top row) takes nothing away.
TEST(BmpReader, LastRowWithoutPaddingIsRead) {
  TestEngine t;
  Bytes file = test::make_bmp({.width = 3,
                               .height = 2,
                               .bit_count = 24,
                               .rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}}});
  // The stored row is 12 bytes, 9 of pixels and 3 of padding, so the file now ends exactly with
  // the pixel (7, 8, 9) checked below.
  file.resize(file.size() - 3);
  Picture p;
  ASSERT_EQ(decode_bmp(t.engine, file, "a.bmp", p), 0);
  EXPECT_EQ(pixel_at(p, 2, 0), (Pixel{7, 8, 9, 255}));
}

TEST(BmpReader, PixelBufferOutOfMemoryIsLoggedAndReported) {
  TestEngine t;
  // Has to be set before decoding: with no allocations left, the request for the pixel buffer
  // fails although the file itself is good.
  t.engine.graphics->pixel_allocations_left = 0;
  Picture p;
  Bytes file = test::make_bmp({.width = 3,
                               .height = 2,
                               .bit_count = 24,
                               .rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}}});
  EXPECT_EQ(decode_bmp(t.engine, file, "a.bmp", p), -1);
  // A failed decode leaves no buffer behind, so the picture does not pass for a loaded one.
  EXPECT_TRUE(p.pixels.empty());
  // メモリ不足です。 (the built-in text of 100010)
  EXPECT_EQ(t.engine.errors.message,
            "\x83\x81\x83\x82\x83\x8A\x95s\x91\xAB\x82\xC5\x82\xB7\x81"
            "B");
  // メモリ確保エラーです。[a.bmp](3, 2)
  EXPECT_NE(t.read_file("info.txt")
                .find("\x83\x81\x83\x82\x83\x8A\x8Am\x95\xDB\x83G\x83\x89\x81[\x82"
                      "\xC5\x82\xB7\x81"
                      "B[a.bmp](3, 2)"),
            std::string::npos);
}

}  // namespace
}  // namespace mv
