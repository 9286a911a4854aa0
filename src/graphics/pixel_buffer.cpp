// The pixel buffer of a decoded picture, allocated by the display-object rule.
#include <new>
#include <string>

#include "core/logs.h"
#include "graphics/picture.h"
#include "core/errors.h"
#include "core/engine.h"
#include "graphics/graphics_state.h"

namespace mv {

// メモリ確保エラーです。[%s](%d, %d)
static const char kAllocationFailedLine[] =
    "\x83\x81\x83\x82\x83\x8A\x8Am\x95\xDB\x83G\x83\x89\x81[\x82\xC5\x82\xB7\x81"
    "B[%s](%d, %d)";

// Counts down a budget of allocations, where a negative value means no limit. Starting from 2, two
// calls succeed, and the third and later ones fail with the counter resting at 0.
static bool take_allocation(GraphicsState& graphics) {
  if (graphics.pixel_allocations_left < 0) {
    return true;
  }
  if (graphics.pixel_allocations_left == 0) {
    return false;
  }
  graphics.pixel_allocations_left--;
  return true;
}

// A 2 x 3 picture gets 2 * 4 * (3 + 1) + 4 = 36 bytes.
bool allocate_pixels(Engine& engine, Picture& picture, int32_t width, int32_t height,
                     std::string_view file_name) {
  picture.width = width;
  picture.height = height;
  // Callers keep both sides within 1..kMaxPictureSide, so this cannot overflow.
  size_t size = static_cast<size_t>(width) * 4 * (static_cast<size_t>(height) + 1) + 4;
  bool ok = take_allocation(*engine.graphics);
  if (ok) {
    try {
      // resize zeroes only the elements it adds, so a reused picture must be emptied first or its
      // old bytes would remain.
      picture.pixels.clear();
      picture.pixels.resize(size);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (ok) {
    return true;
  }
  // Width and height keep the requested values after a failure, so callers must go by the return
  // value.
  picture.pixels = {};
  report_allocation_failure(engine, width, height, file_name);
  return false;
}

void report_allocation_failure(Engine& engine, int32_t width, int32_t height,
                               std::string_view file_name) {
  // A string_view need not end in a null byte, which %s requires, hence the copy.
  std::string name(file_name);
  write_info_line(engine, "", kAllocationFailedLine, name.c_str(), width, height);
  if (name.empty()) {
    report(engine, kErrOutOfMemoryReading, 1, {name});
  } else {
    report(engine, kErrNoMemory, 1);
  }
}

}  // namespace mv
