/*
 * Checks the GIF decoder against files whose pixels are known beforehand: one published sample and
 * many built in memory. The tests compare the decoded picture with colour table entries turned
 * into blue, green, red, alpha pixels. They cover code widths, interlacing, placement on the
 * screen, transparency and blocks that are read past. Damaged files must fail with their report,
 * while image data that merely ends early still gives a picture. Each decode gets its own engine,
 * so messages and logs cannot carry over from one case to another.
 */
#include <gtest/gtest.h>

#include <random>

#include "graphics/picture_fixtures.h"
#include "support/test_engine.h"

namespace mv {
namespace {

using test::Bytes;
using test::GifFrame;
using test::GifSpec;
using test::pixel_at;
using test::TestEngine;
using Pixel = std::array<uint8_t, 4>;

// sample_1.gif of Matthew Flickinger's "What's in a GIF": 10 x 10, four colours (white, red,
// blue, black), a graphic control extension without transparency, and its documented pattern.
const Bytes kSampleGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x0A, 0x00, 0x0A, 0x00, 0x91, 0x00,
                          0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
                          0x00, 0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
                          0x00, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x00, 0x02, 0x16, 0x8C, 0x2D, 0x99,
                          0x87, 0x2A, 0x1C, 0xDC, 0x33, 0xA0, 0x02, 0x75, 0xEC, 0x95, 0xFA, 0xA8,
                          0xDE, 0x60, 0x8C, 0x04, 0x91, 0x4C, 0x01, 0x00, 0x3B};
// One string for each row and one digit for each pixel, the digit being an index into
// kFourColours.
const char* const kSamplePattern[10] = {"1111122222", "1111122222", "1111122222", "1110000222",
                                        "1110000222", "2220000111", "2220000111", "2222211111",
                                        "2222211111", "2222211111"};

// Entries are red, green, blue, as a GIF stores them, so index 1 is red and index 2 is blue. Tests
// that name colours depend on this order.
const std::vector<std::array<uint8_t, 3>> kFourColours = {
    {255, 255, 255}, {255, 0, 0}, {0, 0, 255}, {0, 0, 0}};

// The table entry as a pixel: blue, green, red.
Pixel colour(const std::vector<std::array<uint8_t, 3>>& table, uint8_t i, uint8_t alpha = 255) {
  return {table[i][2], table[i][1], table[i][0], alpha};
}

// indices are in display order, row by row from the top, even when the file was interlaced. Each
// pixel must be opaque, as colour() is called with its default alpha. A failed ASSERT leaves this
// function only, and the calling test goes on.
void expect_frame(const Picture& p, const std::vector<std::array<uint8_t, 3>>& table,
                  const std::vector<uint8_t>& indices, int width, int height) {
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      ASSERT_EQ(pixel_at(p, x, y), colour(table, indices[static_cast<size_t>(y * width + x)]))
          << "at " << x << "," << y;
    }
  }
}

// The seed makes every run use the same picture. The generator's sequence is fixed by the C++
// standard, and taking a remainder avoids the library's distributions, whose results may differ
// between platforms.
std::vector<uint8_t> random_indices(size_t n, int colours, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& i : v) i = static_cast<uint8_t>(rng() % static_cast<uint32_t>(colours));
  return v;
}

TEST(GifReader, DecodesAPublishedSample) {
  TestEngine t;
  Picture p;
  ASSERT_EQ(decode_gif(t.engine, kSampleGif, "sample.gif", p), 0);
  ASSERT_EQ(p.width, 10);
  ASSERT_EQ(p.height, 10);
  // The sample does have a graphic control extension, but without the transparency flag, so the
  // extension alone must not turn the alpha channel on.
  EXPECT_FALSE(p.alpha_channel);
  for (int y = 0; y < 10; y++) {
    for (int x = 0; x < 10; x++) {
      EXPECT_EQ(pixel_at(p, x, y),
                colour(kFourColours, static_cast<uint8_t>(kSamplePattern[y][x] - '0')))
          << "at " << x << "," << y;
    }
  }
}

// Round trips through a plain LZW encoder: every code width up to 12 bits, a table that fills
// up (with a clear code, and without one, when the decoder must stop adding entries), runs
// long enough to use the code one past the table, and the four interlace passes.
TEST(GifReader, RoundTripsOfLargeAndInterlacedFrames) {
  std::vector<std::array<uint8_t, 3>> table;
  for (int i = 0; i < 256; i++) {
    // The channels differ from each other, so swapped channels would show. The last one wraps at
    // 256: entry 40 is 40, 215, 24, because 280 - 256 = 24.
    table.push_back(
        {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
  }
  // Widths and heights must stay below 256, since the file built below writes their high bytes as
  // 0.
  struct Case {
    const char* name;
    int width, height, colours;
    bool interlaced, clear_when_full;
  };
  // The two 200 x 150 cases supply 30000 random pixels, enough to fill the 4096-entry code table.
  // Thirteen rows put at least two rows in each interlace pass, whereas a single row leaves all
  // passes but the first empty.
  const Case cases[] = {
      {"random 256 colours, clear when full", 200, 150, 256, false, true},
      {"random 256 colours, table left full", 200, 150, 256, false, false},
      {"long runs of 2 colours", 64, 64, 2, false, true},
      {"interlaced, 13 rows", 7, 13, 16, true, true},
      {"interlaced, 1 row", 5, 1, 4, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> indices = random_indices(size_t(c.width * c.height), c.colours, 7);
    if (c.colours == 2) {
      // Replaces the random values by runs of 300 equal pixels: 0 to 299 are colour 0, 300 to 599
      // are colour 1, and so on. At 64 pixels a row, each full run spans several rows.
      for (size_t i = 0; i < indices.size(); i++) indices[i] = (i / 300) & 1;
    }
    std::vector<uint8_t> stored;
    if (c.interlaced) {
      // Puts the rows in the order an interlaced file stores them. indices stays in display order,
      // because that is what the decoded picture is compared with.
      for (int y : test::interlace_order(c.height)) {
        stored.insert(stored.end(), indices.begin() + y * c.width,
                      indices.begin() + (y + 1) * c.width);
      }
    } else {
      stored = indices;
    }
    // The minimum code size is the number of bits of an index, but GIF does not go below 2, so two
    // colours also use 2. Sixteen colours use 4 and 256 use 8.
    int bits = c.colours <= 4 ? 2 : (c.colours <= 16 ? 4 : 8);
    Bytes file = {'G',
                  'I',
                  'F',
                  '8',
                  '7',
                  'a',
                  static_cast<uint8_t>(c.width),
                  0,
                  static_cast<uint8_t>(c.height),
                  0,
                  0xF7,
                  0,
                  0};
    // All 256 entries are written whatever the case's colour count, because the header above
    // declares a table of that size.
    for (const auto& rgb : table) file.insert(file.end(), rgb.begin(), rgb.end());
    // The image descriptor places the frame at (0, 0) with the full screen size. Its last byte
    // carries the interlace bit, 0x40, and declares no local table.
    file.insert(file.end(),
                {0x2C, 0, 0, 0, 0, static_cast<uint8_t>(c.width), 0, static_cast<uint8_t>(c.height),
                 0, static_cast<uint8_t>(c.interlaced ? 0x40 : 0)});
    Bytes data = test::gif_image_data(stored, bits, c.clear_when_full);
    file.insert(file.end(), data.begin(), data.end());
    // The trailer is needed: a file without one is refused, as DamagedFilesReport100215 shows.
    file.push_back(0x3B);
    TestEngine t;
    Picture p;
    ASSERT_EQ(decode_gif(t.engine, file, "a.gif", p), 0);
    expect_frame(p, table, indices, c.width, c.height);
  }
}

TEST(GifReader, SmallFirstFrameLeavesTheRestTransparentBlack) {
  // The frame covers columns 2 to 4 and rows 1 to 2 of a 6 x 4 screen. Index 2 occurs once in each
  // row, so transparent pixels lie beside opaque ones.
  GifFrame frame{.left = 2,
                 .top = 1,
                 .width = 3,
                 .height = 2,
                 .indices = {1, 2, 3, 0, 1, 2},
                 .has_control = true,
                 .transparent = true,
                 .transparent_index = 2};
  Bytes file =
      test::make_gif({.width = 6, .height = 4, .global_table = kFourColours, .frames = {frame}});
  TestEngine t;
  Picture p;
  ASSERT_EQ(decode_gif(t.engine, file, "a.gif", p), 0);
  ASSERT_EQ(p.width, 6);
  ASSERT_EQ(p.height, 4);
  EXPECT_TRUE(p.alpha_channel);
  const Pixel clear{0, 0, 0, 0};
  const Pixel red = colour(kFourColours, 1), black = colour(kFourColours, 3),
              white = colour(kFourColours, 0);
  // A transparent pixel keeps its table colour and loses only its alpha, unlike the screen outside
  // the frame, where all four bytes are 0.
  const Pixel see_through = colour(kFourColours, 2, 0);  // blue, alpha 0
  const std::vector<std::vector<Pixel>> expected = {
      {clear, clear, clear, clear, clear, clear},
      {clear, clear, red, see_through, black, clear},
      {clear, clear, white, red, see_through, clear},
      {clear, clear, clear, clear, clear, clear},
  };
  for (int y = 0; y < 4; y++) {
    for (int x = 0; x < 6; x++) {
      EXPECT_EQ(pixel_at(p, x, y), expected[size_t(y)][size_t(x)]) << "at " << x << "," << y;
    }
  }
}

TEST(GifReader, FrameReachingPastTheScreenIsClipped) {
  // The frame starts at (1, 1) and is 3 x 3 on a 3 x 2 screen, so just the first two indices of
  // its first row are visible. The rest must be decoded without being written.
  GifFrame frame{
      .left = 1, .top = 1, .width = 3, .height = 3, .indices = {1, 1, 1, 1, 2, 2, 1, 2, 3}};
  Bytes file =
      test::make_gif({.width = 3, .height = 2, .global_table = kFourColours, .frames = {frame}});
  TestEngine t;
  Picture p;
  ASSERT_EQ(decode_gif(t.engine, file, "a.gif", p), 0);
  // Left of the frame, so it stays untouched.
  EXPECT_EQ(pixel_at(p, 0, 1), (Pixel{0, 0, 0, 0}));
  EXPECT_EQ(pixel_at(p, 1, 1), colour(kFourColours, 1));
  EXPECT_EQ(pixel_at(p, 2, 1), colour(kFourColours, 1));
}

// Comments longer than one sub-block, a looping application block and plain text are read
// past; only the first of two frames is drawn, with its local table.
TEST(GifReader, ExtensionsAndLaterFramesAreReadPast) {
  // A comment in two sub-blocks, of 3 and 2 bytes, ended by the 0. A reader that stopped after the
  // first sub-block would take the next length byte for a new block.
  Bytes extensions = {0x21, 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0};
  extensions.insert(extensions.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2',
                                       '.', '0', 3, 1, 0, 0, 0});
  extensions.insert(extensions.end(),
                    {0x21, 0x01, 12, 0, 0, 0, 0, 4, 0, 4, 0, 8, 8, 1, 0, 2, 'h', 'i', 0});
  // These colours do not occur in the global table, so decoding with the wrong table would fail
  // the comparison.
  const std::vector<std::array<uint8_t, 3>> local = {{10, 20, 30}, {40, 50, 60}};
  GifFrame first{.width = 2, .height = 2, .local_table = local, .indices = {0, 1, 1, 0}};
  // Drawing this frame would turn the whole picture black, and using its control extension would
  // turn the alpha channel on. Neither may happen.
  GifFrame second{.width = 2,
                  .height = 2,
                  .indices = {3, 3, 3, 3},
                  .has_control = true,
                  .transparent = true,
                  .transparent_index = 0};
  Bytes file = test::make_gif({.width = 2,
                               .height = 2,
                               .global_table = kFourColours,
                               .frames = {first, second},
                               .before_frames = extensions});
  TestEngine t;
  Picture p;
  ASSERT_EQ(decode_gif(t.engine, file, "a.gif", p), 0);
  expect_frame(p, local, {0, 1, 1, 0}, 2, 2);
  EXPECT_FALSE(p.alpha_channel);  // the drawn frame has no transparency
}

TEST(GifReader, DamagedFilesReport100215) {
  const Bytes good =
      test::make_gif({.width = 4,
                      .height = 2,
                      .global_table = kFourColours,
                      .frames = {{.width = 4, .height = 2, .indices = {0, 1, 2, 3, 3, 2, 1, 0}}}});
  struct Case {
    const char* name;
    Bytes file;
  };
  std::vector<Case> cases;
  cases.push_back({"no trailer", Bytes(good.begin(), good.end() - 1)});
  // The signature and screen descriptor take 13 bytes, so 9 bytes end inside the descriptor.
  cases.push_back({"cut inside the header", Bytes(good.begin(), good.begin() + 9)});
  Bytes unknown_block = good;
  // The offset is 6 bytes of signature, 7 of screen descriptor and 12 for four table colours,
  // which makes 25.
  unknown_block[6 + 7 + 12] = 0x2B;  // the image descriptor's introducer
  cases.push_back({"unknown block", unknown_block});
  Bytes unknown_label = good;
  // Inserted at the same offset 25, just before the image descriptor. The extension is well
  // formed, with an immediate terminator, so its label is the one thing wrong.
  unknown_label.insert(unknown_label.begin() + 25, {0x21, 0x02, 0});
  cases.push_back({"unknown extension label", unknown_label});
  Bytes zero_screen = good;
  // These are the low and high bytes of the width. The height stays 2.
  zero_screen[6] = zero_screen[7] = 0;
  cases.push_back({"screen of no pixels", zero_screen});
  Bytes bad_code_size = good;
  // The descriptor is 10 bytes long, so the code size byte follows at 25 + 10 = 35.
  bad_code_size[6 + 7 + 12 + 10] = 9;  // the minimum code size byte
  cases.push_back({"code size above 8", bad_code_size});
  // Clear, then code 7 while the table's next free code is 6.
  Bytes undefined_code = test::make_gif({.width = 2,
                                         .height = 1,
                                         .global_table = kFourColours,
                                         .frames = {{.width = 2, .height = 1, .indices = {1, 1}}}});
  size_t data = undefined_code.size() - 1 - 4;  // size byte, 2 code bytes, terminator, trailer
  // Confirms that the encoder wrote two code bytes. If its output had another length, the patch
  // below would change the wrong byte.
  ASSERT_EQ(undefined_code[data], 2);
  // Codes are 3 bits wide here and are read from the low end. 0x3C is 00111100, so the first code
  // is 100 and the second 111.
  undefined_code[data + 1] = 0x3C;  // 100 (clear), 111 (undefined)
  cases.push_back({"undefined code", undefined_code});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine t;
    test::show_codes(t.engine);
    Picture p;
    EXPECT_EQ(decode_gif(t.engine, c.file, "a.gif", p), -1);
    EXPECT_EQ(t.engine.errors.message, "100215 |");
    // The message carries no file name, so the log is where the failing file can be told.
    EXPECT_NE(t.read_file("info.txt").find("[a.gif] picture not decoded"), std::string::npos);
  }
}

TEST(GifReader, ScreenAbove8192IsReportedTwice) {
  // One pixel over the limit in width, with no frames at all, so the report comes from the screen
  // size.
  Bytes file = test::make_gif({.width = 8193, .height = 2, .global_table = kFourColours});
  TestEngine t;
  test::show_codes(t.engine);
  Picture p;
  EXPECT_EQ(decode_gif(t.engine, file, "big.gif", p), -1);
  // The size report goes to a dialog with the file name. The general decoding report follows and
  // is what the engine's message holds at the end.
  ASSERT_EQ(t.dialogs->records.size(), 1u);
  EXPECT_EQ(t.dialogs->records[0].text, "100091 big.gif|");
  EXPECT_EQ(t.engine.errors.message, "100215 |");
}

// Image data that ends before the frame is full keeps what was decoded.
TEST(GifReader, ShortImageDataLeavesTheRestUndrawn) {
  // The screen needs two indices and the data holds one. Decoding still succeeds, unlike the
  // damaged files above.
  Bytes file = test::make_gif({.width = 2,
                               .height = 1,
                               .global_table = kFourColours,
                               .frames = {{.width = 2, .height = 1, .indices = {1}}}});
  TestEngine t;
  Picture p;
  ASSERT_EQ(decode_gif(t.engine, file, "a.gif", p), 0);
  EXPECT_EQ(pixel_at(p, 0, 0), colour(kFourColours, 1));
  EXPECT_EQ(pixel_at(p, 1, 0), (Pixel{0, 0, 0, 0}));
}

}  // namespace
}  // namespace mv
