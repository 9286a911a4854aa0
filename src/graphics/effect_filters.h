// The pixel work of GRAPHIC_EFFECT, one family of filters per file. Each function reads a source
// picture and writes a result picture that the caller has allocated at the size the operation
// gives; none of them allocates a picture, reports or touches a display object, so they can be
// tested and fuzzed on bare buffers. Those given a `pool` cut their rows over the compositor's
// workers (the calling thread alone when it is null), with the same bytes for any number of them.
#pragma once

#include <cstdint>
#include <random>

#include "compositor/blender.h"
#include "compositor/pixel_buffer.h"
#include "compositor/worker_pool.h"

namespace mv {

struct Engine;

namespace effect {

using compositor::ConstPixelBuffer;
using compositor::PixelBuffer;
using compositor::WorkerPool;

// Inclusive rectangle in source pixels. Region filters get one clamped to the picture; resizing
// and pasting take it as the script gave it.
struct Region {
  int64_t x0 = 0;
  int64_t y0 = 0;
  int64_t x1 = 0;
  int64_t y1 = 0;
  int64_t width() const { return x1 - x0 + 1; }
  int64_t height() const { return y1 - y0 + 1; }
};

// ---- colour filters (effect_colour.cpp): result = the region, alpha kept -----------------------
enum class ColourFilter { brightness, saturation, tone, sepia, negative };
void colour_filter(WorkerPool* pool, ColourFilter filter, ConstPixelBuffer source, Region r,
                   int64_t value, PixelBuffer out);
// Saturation above 128: the largest k' <= k with every channel of c + ((c - g) k' >> 7) in 0..255.
int saturation_limit(const uint8_t* bgr, int k);

// These keep the source's size: `out` starts as a copy of the source and only the region changes.
void threshold(WorkerPool* pool, Region r, int64_t value, PixelBuffer out);
enum class Fill { opaque, alpha, argb };
void fill(Fill kind, Region r, int64_t value, PixelBuffer out);

// ---- neighbourhood filters (effect_blur.cpp) ---------------------------------------------------
// Box blur of the region with radius `value` (1 when 0 or less, 256 at most: the command's
// maximum); result = the region.
// False when its work memory ran out (out is then incomplete).
bool box_blur(WorkerPool* pool, ConstPixelBuffer source, Region r, int64_t value, PixelBuffer out);
// Mosaic of cells `value` pixels wide (at least 1), the grid through the picture's centre.
void mosaic(ConstPixelBuffer source, Region r, int64_t value, PixelBuffer out);
// In place on `out` (a copy of the source): value / 2 passes of 2 x 2 colour shuffles.
void scatter(Region r, int64_t value, std::mt19937& random, PixelBuffer out);

// ---- geometry (effect_geometry.cpp) ------------------------------------------------------------
// The region of the mirrored picture: result column i is source column width - 1 - (x0 + i)
// (horizontal) or result row j source row height - 1 - (y0 + j) (vertical).
void flip(ConstPixelBuffer source, Region r, bool horizontal, PixelBuffer out);
// The smallest rectangle holding every pixel whose alpha is not 0, cut only on the sides whose
// bit is set (8 top, 4 bottom, 2 left, 1 right). False when no pixel has alpha.
bool trim_bounds(ConstPixelBuffer source, int64_t sides, Region& r);
// Copies the region into `out` (region-sized); the region lies inside the source.
void copy_region(ConstPixelBuffer source, Region r, PixelBuffer out);
// `out` filled with the padding colour, the source placed at (left, top) and clipped.
void pad(ConstPixelBuffer source, int64_t left, int64_t top, PixelBuffer out);
inline constexpr uint32_t kPadColour = 0x00808080;

// ---- rotation (effect_rotate.cpp) --------------------------------------------------------------
// Rotates about the picture's centre by `degrees` (clockwise on screen) into a same-sized `out`;
// pixels whose source lies outside become 0. Kind 11 takes exact paths for 90 and 270 degrees;
// kind 12 always samples through the fixed-point sine and cosine (the same pixels).
void rotate(WorkerPool* pool, ConstPixelBuffer source, int kind, int64_t degrees, PixelBuffer out);

// ---- resizing (effect_resize.cpp) --------------------------------------------------------------
// Resamples the region into `out` (cleared first) with filter 10, 21, 31, 41, 42, 43 or 44; any
// other filter leaves `out` transparent black, as do 42 and 43 when they would enlarge. All run on
// the engine's compositor workers; 10 and 44 through its scale jobs 11 and 41, which need a
// started compositor: false when it refused the job (logged).
bool resize(Engine& engine, ConstPixelBuffer source, Region r, int filter, PixelBuffer out);
// The same for the filters that need no compositor (all but 10 and 44).
void resize_here(WorkerPool* pool, ConstPixelBuffer source, Region r, int filter, PixelBuffer out);
// The bicubic weight of distance n / 256, n = 0..512, scaled by 256.
int bicubic_weight(int n);

// ---- pasting (effect_paste.cpp) ----------------------------------------------------------------
enum class Paste { over, over_faded, cross_fade, difference_mask, equality_mask };
struct PasteRequest {
  Paste kind = Paste::over;
  int64_t x = 0;  // the source's top-left in the destination
  int64_t y = 0;
  int opacity = 256;     // the source object's alpha, 0..256
  int dest_scale = 256;  // over_faded: the destination object's alpha, 0..256
  int level = 256;       // cross_fade: 0..256
};
// The overlap of the placed source with `first` (and `out`) is processed row by row; `out` is
// `first` itself except for the cross-fade, which writes `out` (the second destination) from
// `first` and the source. Returns the number of overlap rows.
int64_t paste(WorkerPool* pool, const compositor::Blender& blender, ConstPixelBuffer source,
              ConstPixelBuffer first, const PasteRequest& request, PixelBuffer out);

}  // namespace effect
}  // namespace mv
