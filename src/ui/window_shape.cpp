/*
 * Turns a picture into a list of one-row rectangles and hands them to the window system as the
 * main window's outline. The list is built in full first, so a picture with too many runs fails
 * before the platform is asked to change anything.
 */
#include "ui/window_shape.h"

#include <string>

#include "core/engine.h"
#include "core/logs.h"
#include "graphics/display_object.h"
#include "ui/ui_state.h"

namespace mv {

bool shape_rects(const DisplayObject& object, std::vector<platform::ShapeRect>& rects) {
  rects.clear();
  const size_t row_bytes = static_cast<size_t>(object.width) * 4;
  if (object.width <= 0 || object.height <= 0 ||
      object.pixels.size() < row_bytes * static_cast<size_t>(object.height)) {
    return true;  // no pixels: nothing of the window is left
  }
  for (int32_t y = 0; y < object.height; y++) {
    const uint8_t* row = object.pixels.data() + row_bytes * static_cast<size_t>(y);
    int32_t x = 0;
    while (x < object.width) {
      auto black = [row](int32_t at) {
        const uint8_t* p = row + static_cast<size_t>(at) * 4;
        return p[0] == 0 && p[1] == 0 && p[2] == 0;  // the alpha byte plays no part
      };
      if (black(x)) {
        x++;
        continue;
      }
      int32_t start = x;
      while (x < object.width && !black(x)) {
        x++;
      }
      // Tested before the push, so exactly kMaxShapeRects runs still succeed and the next one
      // fails.
      if (rects.size() == kMaxShapeRects) {
        rects.clear();
        return false;
      }
      // Right and bottom are exclusive: in row 5, a black pixel, two white ones and a black one
      // give {1, 5, 3, 6}.
      rects.push_back({start, y, x, y + 1});
    }
  }
  return true;
}

int set_window_shape(Engine& engine, const DisplayObject& object) {
  const WindowRecord& r = engine.ui->windows.records[0];
  if (r.window == platform::kNoWindow || !engine.platform.windows) {
    return -1;
  }
  std::vector<platform::ShapeRect> rects;
  if (!shape_rects(object, rects)) {
    write_info_line(engine, "", "a window shape of more than %zu runs was not set",
                    kMaxShapeRects);
    return -1;
  }
  std::string error;
  // An empty list from a picture without usable pixels is passed on as well, not treated as a
  // failure.
  if (!engine.platform.windows->set_shape(r.window, rects, error)) {
    write_info_line(engine, "", "the window shape was not set: %s", error.c_str());
    return -1;
  }
  return 0;
}

}  // namespace mv
