/*
 * Checks decode_png on images from PngSuite and on small files written by make_png. Successful
 * decodes go through decode_ok, which also expects that no dialog came up, and the tests then
 * compare size, alpha flag and pixels. Damaged or oversized files go to decode_png directly, so
 * that the error message and log can be read from the engine. The chunk helpers walk the file
 * bytes without the decoder, to look up expected values or to find where to cut and corrupt.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "graphics/picture_fixtures.h"
#include "support/test_engine.h"

namespace mv {
namespace {

using test::Bytes;
using test::pixel_at;
using test::PngSpec;
using test::TestEngine;
using Pixel = std::array<uint8_t, 4>;

Bytes pngsuite(const std::string& name) {
  // Without the variable the path is relative to the directory the test runs in. A file that can't
  // be opened gives empty bytes, so the failure shows up later, in the decode.
  const char* root = std::getenv("MORVEL_TEST_DATA");
  std::ifstream in(std::string(root ? root : "tests/data") + "/pngsuite/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// PNG stores its numbers with the high byte first: 0, 0, 1, 0 is 256. Each byte is widened before
// the shift, so a high bit can't end up in the sign of an int.
uint32_t load_be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The checks here don't stop the test, and after a failed decode the picture is returned as it is.
// Most callers therefore assert the size before they look at pixels.
Picture decode_ok(const Bytes& file) {
  TestEngine t;
  Picture p;
  EXPECT_EQ(decode_png(t.engine, file, "a.png", p), 0);
  EXPECT_TRUE(t.dialogs->records.empty());
  return p;
}

// What libpng's gamma step makes of an 8-bit sample of a file with gAMA 1.0 on a 2.2 screen.
int gamma_corrected(int v) {
  // The ends 0 and 255 stay where they are and the middle gets brighter: 64 becomes 136.
  return static_cast<int>(std::lround(255 * std::pow(v / 255.0, 1 / 2.2)));
}

// PngSuite's interlaced images here hold the same samples as the plain ones but no gAMA chunk,
// while the plain ones declare gamma 1.0: each plain pixel is the gamma-corrected interlaced one.
// This checks the interlace passes, every colour-type conversion and the gamma step at once.
TEST(PngReader, PngSuiteGammaOneEqualsItsInterlacedTwinCorrected) {
  for (const char* type : {"0g08", "2c08", "3p08", "4a08", "6a08"}) {
    SCOPED_TRACE(type);
    Picture plain = decode_ok(pngsuite(std::string("basn") + type + ".png"));
    Picture interlaced = decode_ok(pngsuite(std::string("ibasn") + type + ".png"));
    ASSERT_EQ(plain.width, 32);
    ASSERT_EQ(plain.height, 32);
    ASSERT_EQ(interlaced.width, 32);
    ASSERT_EQ(interlaced.height, 32);
    int differing = 0;
    for (int y = 0; y < 32; y++) {
      for (int x = 0; x < 32; x++) {
        Pixel a = pixel_at(plain, x, y), b = pixel_at(interlaced, x, y);
        // Gamma applies to the colours only, so alpha must be exactly equal while the colours may
        // be off by one from rounding.
        EXPECT_EQ(a[3], b[3]) << x << "," << y;
        for (int c = 0; c < 3; c++) {
          EXPECT_NEAR(a[c], gamma_corrected(b[c]), 1) << x << "," << y << " channel " << c;
          differing += a[c] != b[c];
        }
      }
    }
    EXPECT_GT(differing, 0);  // the gamma step did happen
  }
}

// alpha_channel follows the colour type only: a tRNS chunk gives alpha bytes but not the flag.
TEST(PngReader, PngSuiteAlphaChannelFlagByColourType) {
  // The last four files have alpha only from a tRNS chunk: they must show transparent pixels while
  // the flag stays false. The two with an alpha channel must have both.
  const struct {
    const char* file;
    bool alpha_channel;
    bool some_transparent;
  } cases[] = {
      {"basn0g01.png", false, false}, {"basn0g02.png", false, false},
      {"basn0g04.png", false, false}, {"basn0g16.png", false, false},
      {"basn2c16.png", false, false}, {"basn3p01.png", false, false},
      {"basn3p02.png", false, false}, {"basn3p04.png", false, false},
      {"basn4a16.png", true, true},   {"basn6a16.png", true, true},
      {"ftbbn0g01.png", false, true}, {"ftbbn2c16.png", false, true},
      {"ftbwn0g16.png", false, true}, {"iftbbn3p08.png", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Picture p = decode_ok(pngsuite(c.file));
    ASSERT_EQ(p.width, 32);
    ASSERT_EQ(p.height, 32);
    EXPECT_EQ(p.alpha_channel, c.alpha_channel);
    bool transparent = false;
    // One pixel with alpha 0 is enough to count; partly transparent ones don't.
    for (int i = 0; i < 32 * 32; i++) transparent |= p.pixels[size_t(i) * 4 + 3] == 0;
    EXPECT_EQ(transparent, c.some_transparent);
  }
}

// Every pixel of PngSuite's palette image with tRNS (no gAMA) is a palette colour with the
// chunk's alpha for that slot.
TEST(PngReader, PngSuitePaletteWithTrnsTakesAlphaFromTheChunk) {
  Bytes file = pngsuite("iftbbn3p08.png");
  std::vector<std::array<uint8_t, 3>> palette;
  std::vector<uint8_t> trns;
  // The chunks begin after the 8-byte signature. Each takes 12 bytes besides its body: length,
  // type and CRC, so a body of 6 moves the position on by 18.
  for (size_t pos = 8; pos + 8 <= file.size();) {
    uint32_t n = load_be32(&file[pos]);
    std::string type(file.begin() + static_cast<ptrdiff_t>(pos) + 4,
                     file.begin() + static_cast<ptrdiff_t>(pos) + 8);
    const uint8_t* body = file.data() + pos + 8;
    if (type == "PLTE") {
      for (uint32_t i = 0; i + 2 < n; i += 3)
        palette.push_back({body[i], body[i + 1], body[i + 2]});
    } else if (type == "tRNS") {
      trns.assign(body, body + n);
    }
    pos += 12 + n;
  }
  ASSERT_FALSE(palette.empty());
  ASSERT_FALSE(trns.empty());
  Picture p = decode_ok(file);
  EXPECT_FALSE(p.alpha_channel);
  for (int y = 0; y < 32; y++) {
    for (int x = 0; x < 32; x++) {
      Pixel px = pixel_at(p, x, y);
      bool found = false;
      for (size_t i = 0; i < palette.size() && !found; i++) {
        // tRNS may list fewer entries than the palette has; the slots beyond its end are opaque.
        uint8_t alpha = i < trns.size() ? trns[i] : 255;
        // The chunk holds red, green, blue and the picture blue, green, red, so the palette is
        // read backwards. A match shows that colour and alpha belong to one slot, not that it is
        // the slot the file named for this pixel.
        found = px == Pixel{palette[i][2], palette[i][1], palette[i][0], alpha};
      }
      EXPECT_TRUE(found) << "at " << x << "," << y;
    }
  }
}

// Small files written here, where every sample is known.
TEST(PngReader, ColourTypesAndDepthsBecomeBgra) {
  // The spec's samples are in PNG order, red first, while the expected pixels are blue, green,
  // red, alpha.
  struct Case {
    const char* name;
    PngSpec spec;
    std::vector<Pixel> expected;  // row by row
    bool alpha_channel;
  };
  // The packed byte 0x1B is 00 01 10 11 in bits, so it holds the samples 0, 1, 2, 3 from left to
  // right; as 2-bit grey these are scaled by 85 to 0, 85, 170, 255. Samples of 16 bits keep their
  // high byte: 0x8001 becomes 0x80 and 0x00FF becomes 0. The grey key 0x1234 makes only the pixel
  // with that sample transparent.
  const Case cases[] = {
      {"palette with tRNS",
       {.width = 3,
        .height = 2,
        .colour_type = PNG_COLOR_TYPE_PALETTE,
        .bit_depth = 8,
        .palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}},
        .trns_alpha = {0, 128},
        .rows = {{0, 1, 2}, {2, 1, 0}}},
       {{30, 20, 10, 0},
        {60, 50, 40, 128},
        {90, 80, 70, 255},
        {90, 80, 70, 255},
        {60, 50, 40, 128},
        {30, 20, 10, 0}},
       false},
      {"palette of 2 bits",
       {.width = 4,
        .height = 1,
        .colour_type = PNG_COLOR_TYPE_PALETTE,
        .bit_depth = 2,
        .palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}},
        .rows = {{0x1B}}},
       {{3, 2, 1, 255}, {6, 5, 4, 255}, {9, 8, 7, 255}, {12, 11, 10, 255}},
       false},
      {"grey of 2 bits",
       {.width = 4,
        .height = 1,
        .colour_type = PNG_COLOR_TYPE_GRAY,
        .bit_depth = 2,
        .rows = {{0x1B}}},
       {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}},
       false},
      {"grey of 16 bits with a tRNS key",
       {.width = 2,
        .height = 1,
        .colour_type = PNG_COLOR_TYPE_GRAY,
        .bit_depth = 16,
        .trns_key = {0x1234},
        .rows = {{0x12, 0x34, 0xAB, 0xCD}}},
       {{0x12, 0x12, 0x12, 0}, {0xAB, 0xAB, 0xAB, 255}},
       false},
      {"grey with alpha",
       {.width = 2,
        .height = 1,
        .colour_type = PNG_COLOR_TYPE_GRAY_ALPHA,
        .bit_depth = 8,
        .rows = {{50, 0, 60, 200}}},
       {{50, 50, 50, 0}, {60, 60, 60, 200}},
       true},
      {"RGB of 16 bits",
       {.width = 1,
        .height = 2,
        .colour_type = PNG_COLOR_TYPE_RGB,
        .bit_depth = 16,
        .rows = {{1, 0, 2, 0, 3, 0}, {0xFF, 0xFF, 0x80, 0x01, 0, 0xFF}}},
       {{3, 2, 1, 255}, {0, 0x80, 0xFF, 255}},
       false},
      {"RGBA, interlaced",
       {.width = 3,
        .height = 3,
        .colour_type = PNG_COLOR_TYPE_RGB_ALPHA,
        .bit_depth = 8,
        .interlaced = true,
        .rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                 {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
                 {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}}},
       {{3, 2, 1, 4},
        {7, 6, 5, 8},
        {11, 10, 9, 12},
        {15, 14, 13, 16},
        {19, 18, 17, 20},
        {23, 22, 21, 24},
        {27, 26, 25, 28},
        {31, 30, 29, 32},
        {35, 34, 33, 36}},
       true},
      {"gamma 1/2.2 needs no correction on a 2.2 screen",
       {.width = 2,
        .height = 1,
        .colour_type = PNG_COLOR_TYPE_RGB,
        .bit_depth = 8,
        .gamma = 1 / 2.2,
        .rows = {{10, 100, 200, 0, 1, 2}}},
       {{200, 100, 10, 255}, {2, 1, 0, 255}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = test::make_png(c.spec);
    // make_png returns nothing when libpng refuses the spec, so a mistake in a case shows here and
    // isn't blamed on the decoder.
    ASSERT_FALSE(file.empty());
    Picture p = decode_ok(file);
    ASSERT_EQ(p.width, static_cast<int32_t>(c.spec.width));
    ASSERT_EQ(p.height, static_cast<int32_t>(c.spec.height));
    EXPECT_EQ(p.alpha_channel, c.alpha_channel);
    for (size_t i = 0; i < c.expected.size(); i++) {
      // The expected list runs row by row: with a width of 3, entry 4 is x 1, y 1.
      int32_t x = static_cast<int32_t>(i % c.spec.width),
              y = static_cast<int32_t>(i / c.spec.width);
      EXPECT_EQ(pixel_at(p, x, y), c.expected[i]) << "at " << x << "," << y;
    }
  }
}

TEST(PngReader, GammaChunkIsApplied) {
  Bytes file = test::make_png({.width = 3,
                               .height = 1,
                               .colour_type = PNG_COLOR_TYPE_RGB,
                               .bit_depth = 8,
                               .gamma = 1.0,
                               .rows = {{0, 64, 128, 192, 255, 32, 1, 2, 3}}});
  Picture p = decode_ok(file);
  // The same nine samples as in the row above, kept in red, green, blue order; 2 - c below turns
  // that into the picture's order.
  const int samples[] = {0, 64, 128, 192, 255, 32, 1, 2, 3};
  for (int x = 0; x < 3; x++) {
    Pixel px = pixel_at(p, x, 0);
    for (int c = 0; c < 3; c++) {
      EXPECT_NEAR(px[2 - c], gamma_corrected(samples[x * 3 + c]), 1) << x << " " << c;
    }
    EXPECT_EQ(px[3], 255);
  }
}

// Each row is 48 bytes, 16 pixels of three, all with the same value, so any pixel that was decoded
// has a known colour.
const PngSpec kSmallRgb{.width = 16,
                        .height = 16,
                        .colour_type = PNG_COLOR_TYPE_RGB,
                        .bit_depth = 8,
                        .rows = std::vector<Bytes>(16, Bytes(48, 0x5A))};

// Where a chunk starts, by its type; the file's size when it has none.
size_t chunk_position(const Bytes& file, const char* type) {
  // Relies on well-formed lengths, as it steps from chunk to chunk by them. It serves files from
  // make_png, before they are damaged.
  for (size_t pos = 8; pos + 8 <= file.size(); pos += 12 + load_be32(&file[pos])) {
    if (std::memcmp(&file[pos + 4], type, 4) == 0) return pos;
  }
  return file.size();
}

TEST(PngReader, RejectedStreamsReport100200AndLogTheFile) {
  Bytes good = test::make_png(kSmallRgb);
  size_t idat = chunk_position(good, "IDAT");
  // A missing chunk gives the file's size, so this stops the test before the offsets below would
  // reach past the end.
  ASSERT_LT(idat, good.size());
  struct Case {
    const char* name;
    Bytes file;
  };
  std::vector<Case> cases;
  cases.push_back({"not a PNG", Bytes{'n', 'o', 't', ' ', 'P', 'N', 'G', '!', 0, 0, 0, 0}});
  cases.push_back({"empty", Bytes{}});
  // Twelve bytes from the start of the chunk are its length, its type and the first four bytes of
  // data, so the cut falls inside the compressed stream.
  cases.push_back({"cut inside the image data",
                   Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(idat) + 12)});
  Bytes bad_crc = good;
  // Offset 8 is the first data byte, so this changes one bit of the second. The stored CRC is left
  // alone and no longer matches.
  bad_crc[idat + 9] ^= 0x40;
  cases.push_back({"image data with a wrong CRC", bad_crc});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so that the message and the log can come from this file only.
    TestEngine t;
    test::show_codes(t.engine);
    Picture p;
    EXPECT_EQ(decode_png(t.engine, c.file, "bad.png", p), -1);
    EXPECT_EQ(t.engine.errors.message, "100200 |");
    // The reported text names no file, so the log line is where the test looks for the name.
    EXPECT_NE(t.read_file("info.txt").find("[bad.png] picture not decoded: "), std::string::npos);
  }
}

TEST(PngReader, FileLackingOnlyItsEndChunkIsKept) {
  Bytes good = test::make_png(kSmallRgb);
  // The cut falls right where IEND starts, so all the image data is still there with its CRC.
  Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(chunk_position(good, "IEND")));
  Picture p = decode_ok(cut);
  // This is the last pixel of the last row, so the picture was decoded to its end.
  EXPECT_EQ(pixel_at(p, 15, 15), (Pixel{0x5A, 0x5A, 0x5A, 255}));
}

TEST(PngReader, WidthAbove8192Reports100091) {
  // One more than the limit in the test's name. The spec itself is valid, with one byte for each
  // grey pixel, so the width is the reason for the refusal.
  Bytes file = test::make_png({.width = 8193,
                               .height = 1,
                               .colour_type = PNG_COLOR_TYPE_GRAY,
                               .bit_depth = 8,
                               .rows = {Bytes(8193, 7)}});
  TestEngine t;
  test::show_codes(t.engine);
  Picture p;
  EXPECT_EQ(decode_png(t.engine, file, "wide.png", p), -1);
  EXPECT_EQ(t.engine.errors.message, "100091 wide.png|");
  // A refused picture must not leave a pixel buffer behind.
  EXPECT_TRUE(p.pixels.empty());
}

}  // namespace
}  // namespace mv
