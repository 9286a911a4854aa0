/*
 * Checks, without opening a window, the arithmetic that places a picture in a window and maps
 * points between the two. place_picture takes the picture, window and drawable sizes and returns a
 * PicturePlacement, which window_to_picture and picture_to_window then use. The first two tests
 * pin the rectangle and the integer flag, the last two the mapping.
 */
#include "platform/picture_placement.h"

#include <gtest/gtest.h>

namespace mv::platform {
namespace {

TEST(PicturePlacement, ScalesUpWithBarsAndNeverDown) {
  // The rectangle is in drawable pixels, not window points. In the last row the window fits the
  // picture at factor 1 and has 1600 / 800 = 2 pixels per point, so the width is 1280 and x is
  // (1600 - 1280) / 2 = 160.
  const struct {
    const char* what;
    int pw, ph, ww, wh, dw, dh;
    int x, y, w, h;
    bool integer;
  } cases[] = {
      {"same size", 640, 480, 640, 480, 640, 480, 0, 0, 640, 480, true},
      {"twice", 320, 240, 640, 480, 640, 480, 0, 0, 640, 480, true},
      {"wide window: bars left and right", 640, 480, 1280, 480, 1280, 480, 320, 0, 640, 480, true},
      {"one and a half", 640, 480, 960, 800, 960, 800, 0, 40, 960, 720, false},
      {"smaller window: 1:1, clipped", 800, 600, 640, 480, 640, 480, 0, 0, 800, 600, true},
      {"narrower only: 1:1", 640, 480, 600, 900, 600, 900, 0, 0, 640, 480, true},
      {"high-DPI 1:1", 640, 480, 640, 480, 1280, 960, 0, 0, 1280, 960, true},
      {"high-DPI, larger", 640, 480, 800, 480, 1600, 960, 160, 0, 1280, 960, true},
  };
  for (const auto& c : cases) {
    PicturePlacement p = place_picture(c.pw, c.ph, c.ww, c.wh, c.dw, c.dh);
    EXPECT_EQ(p.x, c.x) << c.what;
    EXPECT_EQ(p.y, c.y) << c.what;
    EXPECT_EQ(p.width, c.w) << c.what;
    EXPECT_EQ(p.height, c.h) << c.what;
    EXPECT_EQ(p.integer_scale, c.integer) << c.what;
  }
}

TEST(PicturePlacement, TheScaleModeDecidesFactorAndFilter) {
  // A window of 1440 x 1080 would allow 2.25; Integer rounds that down to 2 and centres the result
  // at (1440 - 1280) / 2 = 80 and (1080 - 960) / 2 = 60. Smooth reports no integer scale even at
  // exactly 2.
  const struct {
    const char* what;
    ScaleMode mode;
    int ww, wh;
    int x, y, w, h;
    bool integer;
  } cases[] = {
      {"fit, one and a half", ScaleMode::Fit, 960, 720, 0, 0, 960, 720, false},
      {"integer, one and a half: 1:1 centred", ScaleMode::Integer, 960, 720, 160, 120, 640, 480,
       true},
      {"integer, 2.25: twice", ScaleMode::Integer, 1440, 1080, 80, 60, 1280, 960, true},
      {"smooth, twice", ScaleMode::Smooth, 1280, 960, 0, 0, 1280, 960, false},
      {"integer, smaller window: 1:1 clipped", ScaleMode::Integer, 320, 240, 0, 0, 640, 480, true},
  };
  for (const auto& c : cases) {
    PicturePlacement p = place_picture(640, 480, c.ww, c.wh, c.ww, c.wh, c.mode);
    EXPECT_EQ(p.x, c.x) << c.what;
    EXPECT_EQ(p.y, c.y) << c.what;
    EXPECT_EQ(p.width, c.w) << c.what;
    EXPECT_EQ(p.height, c.h) << c.what;
    EXPECT_EQ(p.integer_scale, c.integer) << c.what;
  }
}

TEST(PicturePlacement, WindowPointsMapToPicturePixels) {
  // 640 x 480 in a 1280 x 480 window: the picture starts at point 320.
  PicturePlacement bars = place_picture(640, 480, 1280, 480, 1280, 480);
  // Points in the bars are not clamped: 319 gives -1 and 960 gives 640, just outside the columns 0
  // to 639.
  const struct {
    int px, py, x, y;
  } cases[] = {{320, 0, 0, 0}, {319, 10, -1, 10}, {959, 479, 639, 479}, {960, 0, 640, 0}};
  for (const auto& c : cases) {
    int x = 0, y = 0;
    window_to_picture(bars, c.px, c.py, x, y);
    EXPECT_EQ(x, c.x) << c.px;
    EXPECT_EQ(y, c.y) << c.py;
  }
}

TEST(PicturePlacement, MovingTheCursorToAPixelLandsOnThatPixel) {
  const PicturePlacement placements[] = {
      place_picture(640, 480, 640, 480, 640, 480),
      place_picture(640, 480, 960, 800, 960, 800),    // 1.5
      place_picture(640, 480, 800, 600, 800, 600),    // 1.25
      place_picture(640, 480, 800, 480, 1600, 960),   // high-DPI with bars
      place_picture(800, 600, 640, 480, 1280, 960),   // smaller, high-DPI
  };
  for (const PicturePlacement& p : placements) {
    // At 1.5 points per pixel, pixel 1 starts between two points, so the rounding in both
    // directions has to agree. Using x / 2 for the row keeps it inside the picture and lets
    // swapped axes show.
    for (int x : {0, 1, 2, 3, 317, 638, 639}) {
      int px = 0, py = 0, bx = 0, by = 0;
      picture_to_window(p, x, x / 2, px, py);
      window_to_picture(p, px, py, bx, by);
      EXPECT_EQ(bx, x) << "scale " << p.scale;
      EXPECT_EQ(by, x / 2) << "scale " << p.scale;
    }
  }
}

}  // namespace
}  // namespace mv::platform
