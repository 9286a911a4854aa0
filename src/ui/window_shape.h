// Window shapes cut from a picture: every run of non-black pixels of a row is one rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system.h"

namespace mv {

struct DisplayObject;
struct Engine;

// More rectangles than this and the picture gives no shape.
inline constexpr size_t kMaxShapeRects = 1999;

// The runs of the object's picture, row by row from the top. False (and `rects` cleared) when
// they are more than kMaxShapeRects.
bool shape_rects(const DisplayObject& object, std::vector<platform::ShapeRect>& rects);

// Cuts the main window to the picture of `object`. 0, or -1 when no shape was set (too many
// runs, or a desktop that cannot shape windows); the window then keeps its shape. The shape
// lies at the client area's top-left corner: what a picture smaller than the window does not
// cover is cut away, what lies beyond the window is ignored.
int set_window_shape(Engine& engine, const DisplayObject& object);

}  // namespace mv
