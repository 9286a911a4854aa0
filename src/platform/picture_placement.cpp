/*
 * Works out the rectangle and scale at which a picture is drawn in a window, and converts
 * positions both ways with the result. The two conversions undo the same offsets and scale, so a
 * change to one needs the matching change in the other.
 */
#include "platform/picture_placement.h"

#include <algorithm>
#include <cmath>

namespace mv::platform {

PicturePlacement place_picture(int picture_width, int picture_height, int window_points_width,
                               int window_points_height, int drawable_width, int drawable_height,
                               ScaleMode mode) {
  PicturePlacement p;
  if (picture_width <= 0 || picture_height <= 0 || window_points_width <= 0 ||
      window_points_height <= 0 || drawable_width <= 0 || drawable_height <= 0) {
    // The defaults leave an empty rectangle but a scale of 1, so the conversions never divide by
    // zero.
    return p;
  }
  p.pixels_per_point = static_cast<double>(drawable_width) / window_points_width;
  bool larger = window_points_width >= picture_width && window_points_height >= picture_height;
  if (larger) {
    p.scale = std::min(static_cast<double>(drawable_width) / picture_width,
                       static_cast<double>(drawable_height) / picture_height);
  } else {
    p.scale = p.pixels_per_point;
  }
  double whole = std::round(p.scale);
  // Takes rounding noise off a factor that is whole in effect, so the equality test below holds.
  if (whole >= 1.0 && std::fabs(p.scale - whole) < 1e-9) {
    p.scale = whole;
  }
  if (larger && mode == ScaleMode::Integer && p.scale >= 1.0) {
    // A 640x480 picture in a 2000x1600 drawable fits at 3.125; Integer makes that 3, so 1920x1440
    // at 40, 80.
    p.scale = std::floor(p.scale);
    whole = p.scale;
  }
  p.integer_scale = p.scale == whole && mode != ScaleMode::Smooth;
  p.width = static_cast<int>(std::lround(picture_width * p.scale));
  p.height = static_cast<int>(std::lround(picture_height * p.scale));
  if (larger) {
    p.x = (drawable_width - p.width) / 2;
    p.y = (drawable_height - p.height) / 2;
  }
  return p;
}

void window_to_picture(const PicturePlacement& placement, int point_x, int point_y, int& x,
                       int& y) {
  double px = point_x * placement.pixels_per_point - placement.x;
  double py = point_y * placement.pixels_per_point - placement.y;
  x = static_cast<int>(std::floor(px / placement.scale));
  y = static_cast<int>(std::floor(py / placement.scale)) - placement.picture_top;
}

void picture_to_window(const PicturePlacement& placement, int x, int y, int& point_x,
                       int& point_y) {
  // The first point inside the pixel, so that window_to_picture gives the same pixel back.
  constexpr double kSlack = 1e-9;
  // The slack keeps a quotient like 3.0000000001 at 3, where ceil alone would give 4.
  point_x = static_cast<int>(
      std::ceil((x * placement.scale + placement.x) / placement.pixels_per_point - kSlack));
  point_y = static_cast<int>(
      std::ceil(((y + placement.picture_top) * placement.scale + placement.y) /
                    placement.pixels_per_point - kSlack));
}

}  // namespace mv::platform
