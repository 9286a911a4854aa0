// Where a window's picture lands in its drawable area. A window at least as large as the picture
// shows it scaled up with the aspect ratio kept and black bars (letterboxing); a smaller one shows
// it 1:1 from the top-left corner, clipped. Sizes come in points (the window manager's unit) and
// pixels (the drawable, larger on high-DPI screens).
#pragma once

#include <cstdint>

namespace mv::platform {

// How a picture smaller than its window is scaled (the aspect ratio is always kept, the bars
// are black).
enum class ScaleMode : uint8_t {
  Fit,      // as large as fits; nearest-neighbour when the factor is whole, else smooth
  Integer,  // the largest whole factor that fits, nearest-neighbour
  Smooth,   // as large as fits, always smooth
};

struct PicturePlacement {
  int x = 0, y = 0;          // destination rectangle in drawable pixels
  int width = 0, height = 0;
  double scale = 1.0;        // drawable pixels per picture pixel
  double pixels_per_point = 1.0;
  bool integer_scale = true;  // nearest-neighbour keeps the picture crisp
  int picture_top = 0;  // rows of the shown frame above the game's picture (its menu bar)
};

PicturePlacement place_picture(int picture_width, int picture_height, int window_points_width,
                               int window_points_height, int drawable_width, int drawable_height,
                               ScaleMode mode = ScaleMode::Fit);

// A window position in points to picture pixels (floor: a point left of the picture is -1),
// counted from the top of the game's picture, below any rows above it.
void window_to_picture(const PicturePlacement& placement, int point_x, int point_y, int& x, int& y);
// A picture pixel to a window position in points that lies inside it.
void picture_to_window(const PicturePlacement& placement, int x, int y, int& point_x, int& point_y);

}  // namespace mv::platform
