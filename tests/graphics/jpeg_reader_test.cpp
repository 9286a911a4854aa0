/*
 * Checks decode_jpeg on JPEG files that the test fixtures build in memory. For ordinary and
 * four-component files, the same bytes are also decoded by a reference routine, and each pixel is
 * compared after the expected colour conversion. Other tests use known colours, or damaged and
 * oversized files, and look at the return value, the dialogs, the error text and the log.
 * Table-driven cases build a new TestEngine each time, so messages from one case cannot satisfy
 * the next.
 */
#include <gtest/gtest.h>

#include "graphics/picture_fixtures.h"
#include "support/test_engine.h"

namespace mv {
namespace {

using test::Bytes;
using test::pixel_at;
using test::TestEngine;
using Pixel = std::array<uint8_t, 4>;

// A smooth picture with some detail, so the file holds real DCT data.
Bytes pattern(int width, int height, int components) {
  Bytes samples;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      for (int c = 0; c < components; c++) {
        // The mask wraps each sum into one byte: x = 1, y = 0, c = 2 gives 9 + 160 + 6 = 175,
        // while a sum of 260 becomes 4. The offset of 80 per component keeps the channels
        // different, so a swapped channel shows up.
        samples.push_back(
            static_cast<uint8_t>((x * 9 + y * 5 + c * 80 + ((x ^ y) & 7) * 6) & 0xFF));
      }
    }
  }
  return samples;
}

// The reader's pixels are the library's own default decode (RGB, or one grey sample) turned
// into blue, green, red with alpha 255: widths that are and are not a multiple of 4, and
// chroma subsampling that needs the library's upsampling.
TEST(JpegReader, PixelsEqualTheLibrarysOwnDecode) {
  const struct {
    int width, height, components;
  } cases[] = {{37, 23, 3}, {64, 16, 3}, {33, 17, 1}, {8, 8, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " components " << c.components);
    Bytes file = test::make_jpeg(c.width, c.height, c.components,
                                 pattern(c.width, c.height, c.components), 90);
    ASSERT_FALSE(file.empty());
    Bytes reference;
    int components = 0;
    ASSERT_TRUE(test::reference_jpeg_decode(file, reference, components));
    ASSERT_EQ(components, c.components);
    TestEngine t;
    Picture p;
    // Set to true beforehand, so the later check proves that decode_jpeg clears the flag rather
    // than leaving it as it found it.
    p.alpha_channel = true;
    ASSERT_EQ(decode_jpeg(t.engine, file, "a.jpg", p), 0);
    ASSERT_EQ(p.width, c.width);
    ASSERT_EQ(p.height, c.height);
    EXPECT_FALSE(p.alpha_channel);
    for (int y = 0; y < c.height; y++) {
      for (int x = 0; x < c.width; x++) {
        // The reference is tightly packed, with no padding at the end of a row, so the pixel index
        // is simply multiplied by the component count.
        const uint8_t* s = &reference[size_t(y * c.width + x) * size_t(components)];
        Pixel expected =
            components == 3 ? Pixel{s[2], s[1], s[0], 255} : Pixel{s[0], s[0], s[0], 255};
        ASSERT_EQ(pixel_at(p, x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

// CMYK and YCCK files become colours: red = C K / 255 (rounded) on the stored samples, which
// carry no ink at 255 when the file has an Adobe marker and at 0 when it has none.
TEST(JpegReader, CmykAndYcckBecomeColours) {
  const struct {
    const char* name;
    test::JpegCmyk cmyk;
    bool inverted;
  } cases[] = {{"CMYK, Adobe marker", test::JpegCmyk::adobe, true},
               {"YCCK", test::JpegCmyk::ycck, true},
               {"CMYK without a marker", test::JpegCmyk::plain, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = 21, height = 13;
    const Bytes file = test::make_jpeg(width, height, 4, pattern(width, height, 4), 95, c.cmyk);
    ASSERT_FALSE(file.empty());
    Bytes reference;
    int components = 0;
    ASSERT_TRUE(test::reference_jpeg_decode(file, reference, components));
    ASSERT_EQ(components, 4);
    TestEngine t;
    Picture p;
    ASSERT_EQ(decode_jpeg(t.engine, file, "print.jpg", p), 0) << t.read_file("info.txt");
    ASSERT_EQ(p.width, width);
    EXPECT_FALSE(p.alpha_channel);
    // Samples without the Adobe marker are flipped first, so that 255 means no ink in both forms.
    // Adding 127 before the division rounds to the nearest value: 200 and 99 give 19800 + 127 =
    // 19927, and 19927 / 255 is 78, where plain truncation of 19800 / 255 would give 77.
    auto colour = [&](int ink, int black) {
      if (!c.inverted) {
        ink = 255 - ink;
        black = 255 - black;
      }
      return static_cast<uint8_t>((ink * black + 127) / 255);
    };
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        const uint8_t* s = &reference[size_t(y * width + x) * 4];
        // The third sample goes first because the picture stores blue before green and red; the
        // fourth sample, black, scales all three.
        const Pixel expected{colour(s[2], s[3]), colour(s[1], s[3]), colour(s[0], s[3]), 255};
        ASSERT_EQ(pixel_at(p, x, y), expected) << "at " << x << "," << y;
      }
    }
  }
  // Full ink of every colour stored by an editor (inverted): black; no ink: white.
  TestEngine t;
  // The same picture takes both decodes, so the second must replace the black pixels left by the
  // first.
  Picture p;
  const Bytes black = test::make_jpeg(8, 8, 4, Bytes(8 * 8 * 4, 0), 100);
  ASSERT_EQ(decode_jpeg(t.engine, black, "black.jpg", p), 0);
  EXPECT_EQ(pixel_at(p, 3, 3), (Pixel{0, 0, 0, 255}));
  const Bytes white = test::make_jpeg(8, 8, 4, Bytes(8 * 8 * 4, 255), 100);
  ASSERT_EQ(decode_jpeg(t.engine, white, "white.jpg", p), 0);
  EXPECT_EQ(pixel_at(p, 3, 3), (Pixel{255, 255, 255, 255}));
}

TEST(JpegReader, RedStaysRed) {
  // The input colour is known here, so the test does not depend on the reference decode. JPEG is
  // lossy even for a flat colour, hence the margin of 3 on each colour channel; alpha is not
  // stored in the file and must be exact.
  Bytes red;
  for (int i = 0; i < 16 * 16; i++) red.insert(red.end(), {255, 0, 0});
  TestEngine t;
  Picture p;
  ASSERT_EQ(decode_jpeg(t.engine, test::make_jpeg(16, 16, 3, red, 100), "a.jpg", p), 0);
  Pixel px = pixel_at(p, 7, 7);
  EXPECT_LE(px[0], 3);    // blue
  EXPECT_LE(px[1], 3);    // green
  EXPECT_GE(px[2], 252);  // red
  EXPECT_EQ(px[3], 255);
}

TEST(JpegReader, FileLackingOnlyItsEndMarkerIsKept) {
  Bytes file = test::make_jpeg(24, 16, 3, pattern(24, 16, 3), 90);
  // The last two bytes must be the end-of-image marker, FF D9. Otherwise cutting them off below
  // would remove picture data and test something else.
  ASSERT_EQ(file[file.size() - 2], 0xFF);
  ASSERT_EQ(file[file.size() - 1], 0xD9);
  TestEngine t;
  Picture whole, cut;
  ASSERT_EQ(decode_jpeg(t.engine, file, "a.jpg", whole), 0);
  ASSERT_EQ(decode_jpeg(t.engine, Bytes(file.begin(), file.end() - 2), "a.jpg", cut), 0);
  EXPECT_EQ(cut.pixels, whole.pixels);
  EXPECT_TRUE(t.dialogs->records.empty());
}

TEST(JpegReader, FailuresReport100210AndLogTheFile) {
  Bytes file = test::make_jpeg(32, 32, 3, pattern(32, 32, 3), 90);
  struct Case {
    const char* name;
    Bytes file;
  };
  // Unlike a file short of its end marker alone, one that stops halfway through must fail. The
  // other rows fail earlier: 20 bytes end before any picture data, the GIF signature is not a JPEG
  // start, and the empty file has no bytes to read.
  const Case cases[] = {
      {"cut in the middle of the scan",
       Bytes(file.begin(), file.begin() + static_cast<ptrdiff_t>(file.size() / 2))},
      {"cut inside the header", Bytes(file.begin(), file.begin() + 20)},
      {"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
      {"empty", Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine t;
    test::show_codes(t.engine);
    Picture p;
    EXPECT_EQ(decode_jpeg(t.engine, c.file, "bad.jpg", p), -1);
    EXPECT_EQ(t.engine.errors.message, "100210 |");
    EXPECT_NE(t.read_file("info.txt").find("[bad.jpg] picture not decoded: "), std::string::npos);
  }
}

TEST(JpegReader, WidthAbove8192IsReportedTwice) {
  // One column over the limit, with a small height so that width alone can be the cause. The
  // sample count must match the size, 8193 * 8 for one component.
  Bytes file = test::make_jpeg(8193, 8, 1, Bytes(8193 * 8, 100), 50);
  TestEngine t;
  test::show_codes(t.engine);
  Picture p;
  EXPECT_EQ(decode_jpeg(t.engine, file, "wide.jpg", p), -1);
  // The width message is the single dialog and names the file; the general decode failure then
  // ends up in errors.message. The picture must be left without pixels.
  ASSERT_EQ(t.dialogs->records.size(), 1u);
  EXPECT_EQ(t.dialogs->records[0].text, "100091 wide.jpg|");
  EXPECT_EQ(t.engine.errors.message, "100210 |");
  EXPECT_TRUE(p.pixels.empty());
}

}  // namespace
}  // namespace mv
