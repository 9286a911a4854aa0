// Pasting one picture onto another by GRAPHIC_EFFECT, row by row through the compositor's fast
// row routines: alpha compositing, cross-fading and the two masks.
#include <algorithm>
#include <cstring>

#include "graphics/effect_filters.h"
#include "graphics/effect_rows.h"

namespace mv::effect {

namespace {

// Rewrites dst in place: pixels whose equality matches `equal_keeps` take the source's value, the
// others become 0. All four bytes are compared, so two pixels that differ in alpha alone count as
// different.
void mask_row(bool equal_keeps, uint8_t* dst, const uint8_t* src, int pixels) {
  for (int i = 0; i < pixels; i++) {
    uint8_t* d = dst + static_cast<size_t>(i) * 4;
    const uint8_t* s = src + static_cast<size_t>(i) * 4;
    const bool equal = std::memcmp(d, s, 4) == 0;
    if (equal == equal_keeps) {
      std::memcpy(d, s, 4);
    } else {
      std::memset(d, 0, 4);
    }
  }
}

}  // namespace

// Clips the placed source to both destination buffers, then hands each overlap row to the routine
// for its kind. Only the cross-fade reads `first` through `under`; the other kinds take the old
// pixels from `out`, which therefore has to hold the destination already.
int64_t paste(WorkerPool* pool, const compositor::Blender& blender, ConstPixelBuffer source,
              ConstPixelBuffer first, const PasteRequest& q, PixelBuffer out) {
  // Opacity matters to these two kinds only; the masks and the cross-fade go on even when it is 0.
  if ((q.kind == Paste::over || q.kind == Paste::over_faded) && q.opacity <= 0) return 0;
  const int64_t x0 = std::max<int64_t>(q.x, 0);
  const int64_t y0 = std::max<int64_t>(q.y, 0);
  // A source 100 wide placed at x = -20 gives x0 = 0 and x1 = 80, and its own columns 20 to 99 are
  // read.
  const int64_t x1 = std::min<int64_t>({q.x + source.width, first.width, out.width});
  const int64_t y1 = std::min<int64_t>({q.y + source.height, first.height, out.height});
  // Must come before the width is cast to size_t, where a negative one would become huge.
  if (x1 <= x0 || y1 <= y0) return 0;
  const int pixels = static_cast<int>(x1 - x0);
  const size_t bytes = static_cast<size_t>(pixels) * 4;
  const compositor::FastRows& fast = blender.fast;
  const int opacity = std::clamp(q.opacity, 0, 256);
  const int scale = std::clamp(q.dest_scale, 0, 256);
  over_rows(pool, static_cast<int>(y1 - y0), static_cast<int64_t>(bytes),
            [&](int first_row, int end_row) {
              // Bands count from the top of the overlap, so y0 is added to get a destination row.
              for (int64_t y = y0 + first_row; y < y0 + end_row; y++) {
                uint8_t* dst = out.at(static_cast<int>(x0), static_cast<int>(y));
                const uint8_t* under = first.at(static_cast<int>(x0), static_cast<int>(y));
                const uint8_t* src =
                    source.at(static_cast<int>(x0 - q.x), static_cast<int>(y - q.y));
                switch (q.kind) {
                  // Full opacity (256) has its own routine; both share one signature, so a single
                  // call serves either.
                  case Paste::over:
                    (opacity == 256 ? fast.composite : fast.composite_opacity)(
                        blender.tables, dst, src, opacity, 256, bytes);
                    break;
                  case Paste::over_faded:
                    (opacity == 256 ? fast.composite_faded : fast.composite_faded_opacity)(
                        blender.tables, dst, src, opacity, scale, bytes);
                    break;
                  case Paste::cross_fade:
                    // The level is clamped here because, unlike opacity and scale, it was not
                    // clamped before the loop.
                    fast.cross_fade(dst, under, src, std::clamp(q.level, 0, 256), bytes);
                    break;
                  case Paste::difference_mask:
                    mask_row(false, dst, src, pixels);
                    break;
                  case Paste::equality_mask:
                    mask_row(true, dst, src, pixels);
                    break;
                }
              }
            });
  // The height of the clipped overlap, whether or not any pixel changed.
  return y1 - y0;
}

}  // namespace mv::effect
