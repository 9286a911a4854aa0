// The screen-saver build's switches and its preview picture, appended after the executable.
#include <gtest/gtest.h>

#include <fstream>

#include "core/engine.h"
#include "platform/headless/headless.h"
#include "shell/screen_saver_switches.h"
#include "support/test_engine.h"
#include "ui/screen_saver_preview.h"

namespace mv {
namespace {

// The bytes after the executable's recorded size: 8 bytes, the length, 4 bytes, the BMP.
std::vector<uint8_t> tail_with_bmp(int32_t width, int32_t height, size_t cut = 0) {
  // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes of pixels and a stride of 16,
  // width 8 gives 24 with no padding.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  // A negative height marks a BMP whose rows are stored top first. Only the row count drops the
  // sign; the header field keeps it.
  const size_t rows = static_cast<size_t>(height < 0 ? -height : height);
  std::vector<uint8_t> bmp(54 + stride * rows, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  auto put32 = [&](size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; i++) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  bmp[26] = 1;
  bmp[28] = 24;
  for (size_t y = 0; y < rows; y++) {
    for (size_t x = 0; x < static_cast<size_t>(width); x++) {
      bmp[54 + y * stride + x * 3] = static_cast<uint8_t>(10 + y);  // blue: the stored row
      bmp[54 + y * stride + x * 3 + 2] = static_cast<uint8_t>(x);   // red: the column
    }
  }
  // The cut shortens the data, while the recorded length below adds it back. A 4 x 4 picture has
  // 54 + 4 * 12 = 102 bytes, so a cut of 1 leaves 101 bytes announced as 102.
  bmp.resize(bmp.size() - cut);
  std::vector<uint8_t> tail(16 + bmp.size(), 0);
  const uint32_t length = static_cast<uint32_t>(bmp.size() + cut);
  for (size_t i = 0; i < 4; i++) tail[8 + i] = static_cast<uint8_t>(length >> (8 * i));
  for (size_t i = 0; i < bmp.size(); i++) tail[16 + i] = bmp[i];
  return tail;
}

TEST(PreviewPicture, BottomUpAndTopDownRowsWithTheirPadding) {
  for (int32_t height : {3, -3}) {
    SCOPED_TRACE(height);
    PreviewPicture p;
    std::string error;
    ASSERT_TRUE(parse_preview_picture(tail_with_bmp(5, height), p, error)) << error;
    ASSERT_EQ(p.width, 5);
    ASSERT_EQ(p.height, 3);
    // Blue holds 10 plus the stored row. With height 3 the top row is stored last, giving 12; with
    // -3 it is stored first, giving 10.
    EXPECT_EQ(p.pixels[0], height > 0 ? 12 : 10);  // the top row
    EXPECT_EQ(p.pixels[(2 * 5 + 4) * 4 + 2], 4);   // padding skipped: column 4 of the last row
  }
}

TEST(PreviewPicture, BadPicturesAreRefused) {
  std::vector<uint8_t> not_24_bits = tail_with_bmp(4, 4);
  // The picture starts at byte 16 of the tail, and its bits-per-pixel field is at byte 28 of the
  // BMP.
  not_24_bits[16 + 28] = 8;
  std::vector<uint8_t> long_length = tail_with_bmp(4, 4);
  // Byte 11 is the top byte of the little-endian length, so 102 becomes 0x7F000066, far beyond the
  // end of the tail.
  long_length[11] = 0x7F;
  const std::vector<uint8_t> cases[] = {
      {}, std::vector<uint8_t>(15, 0), tail_with_bmp(4, 4, 1), not_24_bits, long_length,
      tail_with_bmp(0, 4),
  };
  for (const std::vector<uint8_t>& tail : cases) {
    PreviewPicture p;
    std::string error;
    EXPECT_FALSE(parse_preview_picture(tail, p, error)) << tail.size();
    EXPECT_FALSE(error.empty());
  }
}

TEST(ScreenSaverSwitches, PreviewPasswordConfigureAndRun) {
  test::TestEngine t;
  const std::vector<uint8_t> tail = tail_with_bmp(8, 6);
  // The 100 filler bytes take the place of the executable; recorded_size must equal their count,
  // because the tail is looked for right after them.
  std::string image(100, 'x');
  image.append(tail.begin(), tail.end());
  t.engine.paths.executable_path = t.write_file("saver", image).string();
  t.engine.paths.recorded_size = 100;
  auto& windows = *static_cast<platform::HeadlessWindows*>(t.engine.platform.windows.get());

  const struct {
    std::vector<std::string> arguments;
    bool decided;
    size_t boxes;
    bool preview;
  } cases[] = {
      {{"/p", "12345"}, true, 0, true}, {{"-A", "1"}, true, 0, false}, {{"/c"}, true, 1, false},
      {{}, true, 1, false},             {{"/s"}, false, 0, false},     {{"/c:123"}, false, 0, false},
  };
  // All cases share one engine, and window ids count up from 1. The id after the last preview
  // therefore finds a window only if this case opened one, so the count moves on only after a
  // preview.
  size_t windows_before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "none" : c.arguments[0]);
    // Dialog records pile up over the cases, so each case compares the growth and not the total.
    const size_t boxes_before = t.dialogs->records.size();
    // Starting at -1 shows that the call sets the status to 0 itself, even when it returns false.
    int status = -1;
    EXPECT_EQ(handle_screen_saver_switches(t.engine, c.arguments, 3, status), c.decided);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(t.dialogs->records.size() - boxes_before, c.boxes);
    const platform::HeadlessWindow* w =
        windows.window(static_cast<platform::WindowId>(windows_before + 1));
    if (c.preview) {
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->frame_width, 8);
      EXPECT_EQ(w->frame_height, 6);
      EXPECT_EQ(w->frame[2], 0);
      EXPECT_EQ(w->frame[7 * 4 + 2], 7);
      EXPECT_FALSE(w->open);  // closed after its passes
      windows_before++;
    } else {
      EXPECT_EQ(w, nullptr);
    }
  }
}

}  // namespace
}  // namespace mv
