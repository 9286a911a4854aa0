// Per-pixel colour filters of GRAPHIC_EFFECT: brightness, saturation, colour tone, sepia,
// negative, threshold and the fills.
#include <algorithm>
#include <cstring>

#include "graphics/effect_filters.h"
#include "graphics/effect_rows.h"

namespace mv::effect {

namespace {

// Clamps before narrowing, so an overshoot stops at 0 or 255 instead of wrapping round; the
// filters below rely on this for their final result.
uint8_t clamp_byte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// Lowest byte first whatever the host's byte order: 0xAARRGGBB lands as blue, green, red, alpha.
void put_word(uint8_t* p, uint32_t v) {
  for (int c = 0; c < 4; c++) p[c] = static_cast<uint8_t>(v >> (8 * c));
}

// A value of 128 leaves the pixel as it is; 148 adds 20 to each colour channel, so 240 becomes
// 255.
void brightness(uint8_t* p, int64_t v) {
  v = std::max<int64_t>(v, -1024);  // every channel is 0 long before; keeps the sum in range
  for (int c = 0; c < 3; c++) p[c] = clamp_byte(p[c] + v - 128);
}

// 128 is neutral. Below it each channel moves towards the grey g by (128 - v) / 128: with g = 100
// and v = 64, a channel of 200 becomes 150, and v = 0 gives plain grey.
void saturation(uint8_t* p, int64_t v) {
  const int g = (p[0] + p[1] + p[2]) / 3;
  if (v < 128) {
    // Bounds v from below so that 128 - v and the product after it cannot overflow.
    v = std::max<int64_t>(v, -65536);
    // A negative value passes the check; it overshoots and is clamped.
    for (int c = 0; c < 3; c++) p[c] = clamp_byte(p[c] + (((g - p[c]) * (128 - v)) >> 7));
    return;
  }
  // One k for all three channels, found before any of them is written, so a strong setting
  // stretches their distances from g by the same factor instead of clipping one channel and
  // shifting the hue. The cap of 65536 keeps d * k within an int.
  const int k = saturation_limit(p, static_cast<int>(std::min<int64_t>(v - 128, 65536)));
  for (int c = 0; c < 3; c++) p[c] = clamp_byte(p[c] + (((p[c] - g) * k) >> 7));
}

// Each byte of v steers its own channel and 128 is neutral. At most one of up and down is
// non-zero: t = 0 takes the channel to 0, while t = 255 moves it 127/128 of the way to 255.
void tone(uint8_t* p, int64_t v) {
  for (int c = 0; c < 3; c++) {
    const int t = static_cast<int>((v >> (8 * c)) & 255);  // blue bits 0..7, green, red
    const int up = std::max(t - 128, 0);
    const int down = std::max(128 - t, 0);
    p[c] = clamp_byte(p[c] + (((255 - p[c]) * up) >> 7) - ((p[c] * down) >> 7));
  }
}

void sepia(uint8_t* p) {
  // The weights add up to 1024, so s is the brightness times 1024 and x below is the brightness
  // times 2^20. The offsets then tint each channel: a grey of 100 gives blue 55, green 99 and red
  // 117.
  const int64_t s = 117 * p[0] + 601 * p[1] + 306 * p[2];
  const int64_t x = 1024 * s;
  p[0] = clamp_byte((x - 46347025) / 1048576);
  p[1] = clamp_byte((x - 287585) / 1048576);
  p[2] = clamp_byte((x + 18748416) >> 20);
}

}  // namespace

// Each channel off the grey lowers k to the largest value it can bear. For blue 100, green 100,
// red 220 the grey is 140 and red is 80 above it: (36 * 128 - 1) / 80 = 57, while the others would
// allow 320. With 57 red reaches exactly 255; 58 would give 256. A pixel with all channels equal
// leaves k unlimited.
int saturation_limit(const uint8_t* bgr, int k) {
  const int g = (bgr[0] + bgr[1] + bgr[2]) / 3;
  for (int c = 0; c < 3; c++) {
    const int d = bgr[c] - g;
    if (d > 0) {
      // (d k) >> 7 <= 255 - c  <=>  d k < (256 - c) 128
      k = std::min(k, ((256 - bgr[c]) * 128 - 1) / d);
    } else if (d < 0) {
      // floor(d k / 128) >= -c  <=>  -d k <= 128 c
      k = std::min(k, (128 * bgr[c]) / -d);
    }
  }
  // The limits above are never negative, so this matters only when the caller passes a negative k.
  return std::max(k, 0);
}

namespace {

// The filter is a template argument, so its choice is settled at compile time and the pixel loop
// carries no test for it. No branch writes p[3], which keeps the copied alpha.
template <ColourFilter F>
void filter_row(uint8_t* row, int pixels, int64_t value) {
  for (int i = 0; i < pixels; i++) {
    uint8_t* p = row + static_cast<size_t>(i) * 4;
    if constexpr (F == ColourFilter::brightness) brightness(p, value);
    if constexpr (F == ColourFilter::saturation) saturation(p, value);
    if constexpr (F == ColourFilter::tone) tone(p, value);
    if constexpr (F == ColourFilter::sepia) sepia(p);
    if constexpr (F == ColourFilter::negative) {
      for (int c = 0; c < 3; c++) p[c] = static_cast<uint8_t>(255 - p[c]);
    }
  }
}

template <ColourFilter F>
void filter_rows(WorkerPool* pool, ConstPixelBuffer source, Region r, int64_t value,
                 PixelBuffer out) {
  const int w = static_cast<int>(r.width());
  over_rows(pool, out.height, int64_t{w} * 4, [&](int first, int end) {
    for (int j = first; j < end; j++) {
      uint8_t* row = out.at(0, j);
      // The row is copied first and then filtered in place, so the source stays untouched. Output
      // row j is region row j; the region must lie inside the source and be no wider than `out`.
      std::memcpy(row, source.at(static_cast<int>(r.x0), static_cast<int>(r.y0) + j),
                  static_cast<size_t>(w) * 4);
      filter_row<F>(row, w, value);
    }
  });
}

}  // namespace

void colour_filter(WorkerPool* pool, ColourFilter filter, ConstPixelBuffer source, Region r,
                   int64_t value, PixelBuffer out) {
  switch (filter) {
    case ColourFilter::brightness:
      filter_rows<ColourFilter::brightness>(pool, source, r, value, out);
      break;
    case ColourFilter::saturation:
      filter_rows<ColourFilter::saturation>(pool, source, r, value, out);
      break;
    case ColourFilter::tone:
      filter_rows<ColourFilter::tone>(pool, source, r, value, out);
      break;
    case ColourFilter::sepia:
      filter_rows<ColourFilter::sepia>(pool, source, r, value, out);
      break;
    case ColourFilter::negative:
      filter_rows<ColourFilter::negative>(pool, source, r, value, out);
      break;
  }
}

// Works in place at picture coordinates, unlike colour_filter, whose output begins at the region's
// corner.
void threshold(WorkerPool* pool, Region r, int64_t value, PixelBuffer out) {
  value = std::max<int64_t>(value, 0);
  const int64_t w = r.width();
  over_rows(pool, static_cast<int>(r.height()), w * 4, [&](int first, int end) {
    for (int j = first; j < end; j++) {
      uint8_t* row = out.at(static_cast<int>(r.x0), static_cast<int>(r.y0) + j);
      for (int64_t i = 0; i < w; i++) {
        uint8_t* p = row + i * 4;
        // Comparing the sum with 3 * value avoids rounding a mean: for 128, a sum of 383 gives
        // black and 384 white. A value of 0 turns every pixel white.
        const uint8_t c = p[0] + p[1] + p[2] >= 3 * value ? 255 : 0;
        p[0] = p[1] = p[2] = c;
      }
    }
  });
}

void fill(Fill kind, Region r, int64_t value, PixelBuffer out) {
  // Only the low 32 bits count, and the alpha fill uses just the lowest 8 of them.
  const auto v = static_cast<uint32_t>(value);
  for (int64_t y = r.y0; y <= r.y1; y++) {
    for (int64_t x = r.x0; x <= r.x1; x++) {
      uint8_t* p = out.at(static_cast<int>(x), static_cast<int>(y));
      switch (kind) {
        case Fill::opaque: {
          put_word(p, (v & 0xFFFFFFu) | 0xFF000000u);
          break;
        }
        case Fill::alpha:
          p[3] = static_cast<uint8_t>(v);
          break;
        case Fill::argb:
          put_word(p, v);
          break;
      }
    }
  }
}

}  // namespace mv::effect
