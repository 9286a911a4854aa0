// A glyph cell blended into a sprite: z columns by v rows, each row sampling the canvas row it
// stands for, coloured by the row's place in the vertical gradient.
#include "graphics/text_draw.h"

#include <algorithm>
#include <array>

#include "core/engine.h"
#include "core/errors.h"
#include "graphics/display_object.h"

namespace mv {

namespace {

// Ink samples (0 bits) in the high and low nibble of each byte.
constexpr std::array<std::array<uint8_t, 256>, 2> make_ink_counts() {
  // Bit 7 is the leftmost sample, so table 0 counts the left four samples of a byte and table 1
  // the right four: 0x0F gives 4 in table 0 and 0 in table 1.
  std::array<std::array<uint8_t, 256>, 2> t{};
  for (int b = 0; b < 256; b++) {
    for (int bit = 0; bit < 4; bit++) {
      t[0][static_cast<size_t>(b)] += ((b >> (4 + bit)) & 1) == 0 ? 1 : 0;
      t[1][static_cast<size_t>(b)] += ((b >> bit) & 1) == 0 ? 1 : 0;
    }
  }
  return t;
}
constexpr auto kInkCounts = make_ink_counts();

// Sixteen samples would make 256, which wraps to 0 in a byte, so full coverage is pinned to 255; 8
// samples give 128.
constexpr int32_t coverage_alpha(int32_t samples) { return samples >= 16 ? 255 : 16 * samples; }

struct Rgb {
  int32_t r, g, b;
};

Rgb rgb_of(int32_t c) { return {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF}; }

Rgb row_colour(const Rgb& top, const Rgb& bottom, int32_t r, int32_t v) {
  if (v <= 1) {
    return top;  // a one-row cell has no gradient
  }
  // With r in 0..v-1 the last row gets exactly the bottom colour. A channel going from 0 to 255
  // over 24 rows is 255 * 12 / 23 = 133 at row 12.
  return {top.r + (bottom.r - top.r) * r / (v - 1), top.g + (bottom.g - top.g) * r / (v - 1),
          top.b + (bottom.b - top.b) * r / (v - 1)};
}

void put(uint8_t* p, const Rgb& c, int32_t alpha) {
  p[0] = static_cast<uint8_t>(c.b);
  p[1] = static_cast<uint8_t>(c.g);
  p[2] = static_cast<uint8_t>(c.r);
  p[3] = static_cast<uint8_t>(alpha);
}

void blend_over(uint8_t* p, const Rgb& t, int32_t a) {
  const int32_t old_alpha = p[3];
  // Old alpha 128 under ink 128 gives 128 + 128 - 64 = 192, and the colour then moves 129/193 of
  // the way to the text colour. Ink 255 gives alpha 255 and the full text colour; the + 1 in the
  // divisor avoids dividing by zero.
  const int32_t alpha = old_alpha + a - (a + 1) * old_alpha / 256;
  const int32_t target[3] = {t.b, t.g, t.r};
  for (int i = 0; i < 3; i++) {
    const int32_t c = p[i];
    p[i] = static_cast<uint8_t>(c + (target[i] - c) * (a + 1) / (alpha + 1));
  }
  p[3] = static_cast<uint8_t>(alpha);
}

// One drawing of the cell at (x, y), and `below` rows under it; the caller has checked that
// they lie inside the picture.
void draw_cell(const Glyph& g, const GlyphStyle& s, int32_t x, int32_t y, int32_t below,
               DisplayObject& sprite) {
  const int32_t z = s.size;
  const int32_t v = s.line_size;
  const Rgb top = rgb_of(s.top_colour);
  const Rgb bottom = s.bottom_colour == -1 ? top : rgb_of(s.bottom_colour);
  const size_t canvas_stride = static_cast<size_t>(g.side / 8);
  const size_t stride = static_cast<size_t>(sprite.width) * 4;
  for (int32_t r = 0; r < v + below; r++) {
    // Squeezes or stretches the z canvas rows onto v picture rows; a smooth canvas has four sample
    // rows per cell row. With z 24 and v 30, picture row 15 starts at sample row 48.
    const int32_t source_row = s.smooth ? 4 * r * z / v : r * z / v;
    // Smoothing reads four rows from source_row on, so the last of them must still be on the
    // canvas.
    if (source_row + (s.smooth ? 3 : 0) >= g.side) {
      break;
    }
    // Rows below the cell keep the bottom colour; without the cap the gradient would run on past
    // it.
    const Rgb colour = row_colour(top, bottom, std::min(r, v - 1), v);
    uint8_t* out = sprite.pixels.data() + static_cast<size_t>(y + r) * stride +
                   static_cast<size_t>(x) * 4;
    const uint8_t* row = g.bits.data() + static_cast<size_t>(source_row) * canvas_stride;
    for (int32_t c = 0; c < z; c++, out += 4) {
      if (s.smooth) {
        // Each cell column is four samples wide, so a byte serves two columns: column 5 reads the
        // low nibble of byte 2. Four rows of four samples add up to 0..16.
        const size_t byte = static_cast<size_t>(c / 2);
        const auto& count = kInkCounts[static_cast<size_t>(c & 1)];
        const int32_t samples = count[row[byte]] + count[row[byte + canvas_stride]] +
                                count[row[byte + 2 * canvas_stride]] +
                                count[row[byte + 3 * canvas_stride]];
        const int32_t a = coverage_alpha(samples);
        if (s.blend == 0) {
          put(out, colour, a);
        } else {
          blend_over(out, colour, a);
        }
      } else {
        // A sharp canvas has one bit per cell column, highest bit first, and a 0 bit is ink. Blank
        // pixels turn opaque black when replacing and stay as they were when blending.
        const bool ink = (row[c >> 3] & (0x80 >> (c & 7))) == 0;
        if (ink) {
          put(out, colour, 255);
        } else if (s.blend == 0) {
          put(out, {0, 0, 0}, 255);
        }
      }
    }
  }
}

}  // namespace

int32_t draw_text_char(TextState& text, std::string_view character, const GlyphStyle& style,
                       int32_t x, int32_t y, DisplayObject& sprite, Node* node,
                       int32_t& advance) {
  GlyphMetrics metrics;
  advance = 0;
  if (int32_t error = measure_glyph(text, character, style.size, style.bold, style.smooth, metrics);
      error != 0) {
    return error;
  }
  advance = metrics.advance;
  // measure_glyph returns 0 for a size outside 0..256 before it looks at the fonts, so fonts may
  // still be null here. The advance is already set, so a caller can move on even though nothing is
  // drawn.
  if (text.fonts == nullptr || style.size <= 0 || style.size > 256 || style.line_size <= 0 ||
      style.line_size > 256 ||
      sprite.pixels.size() < static_cast<size_t>(sprite.width) * static_cast<size_t>(sprite.height) * 4 ||
      sprite.pixels.empty()) {
    return 0;
  }
  const Glyph* g = find_glyph(text.cache, *text.fonts,
                              glyph_key(character, text.current_font, style.size, style.smooth,
                                        style.bold));
  if (g == nullptr) {
    return kErrGlyphFont;
  }
  // A positive thickness draws nine copies at offsets -t, 0 and t on both axes: x 10 with
  // thickness 2 draws at 8, 10 and 12.
  const int32_t t = style.thickness > 0 ? style.thickness : 0;
  const int32_t steps = t > 0 ? 3 : 1;
  bool drawn = false;
  for (int32_t dy = 0; dy < steps; dy++) {
    for (int32_t dx = 0; dx < steps; dx++) {
      const int64_t cx = static_cast<int64_t>(x) + (t > 0 ? (dx - 1) * t : 0);
      const int64_t cy = static_cast<int64_t>(y) + (t > 0 ? (dy - 1) * t : 0);
      // Each copy is tested by itself, so one that crosses an edge is dropped whole while the
      // others are still drawn. The 64-bit sums keep extreme positions from overflowing.
      if (cx < 0 || cy < 0 || cx + style.size > sprite.width ||
          cy + style.line_size > sprite.height) {
        continue;
      }
      // Limits the extra rows to what is left under the cell: height 100, cell from 70 to 94 and
      // below 10 give 6 rows.
      const int32_t below = static_cast<int32_t>(
          std::clamp<int64_t>(sprite.height - (cy + style.line_size), 0, std::max(0, style.below)));
      draw_cell(*g, style, static_cast<int32_t>(cx), static_cast<int32_t>(cy), below, sprite);
      drawn = true;
    }
  }
  if (drawn) {
    sprite.alpha_channel = 1;
    mark_dirty_in_parents(node);
  }
  return 0;
}

int32_t draw_text_char(Engine& engine, std::string_view character, const GlyphStyle& style,
                       int32_t x, int32_t y, Node* sprite) {
  TextState& text = *engine.text;
  int32_t advance = 0;
  int32_t error = 0;
  if (DisplayObject* object = display_object(sprite)) {
    error = draw_text_char(text, character, style, x, y, *object, sprite, advance);
  } else {
    GlyphMetrics metrics;
    error = measure_glyph(text, character, style.size, style.bold, style.smooth, metrics);
    advance = metrics.advance;
  }
  if (error != 0) {
    report_in_script(engine, error, 1);
    return -1;
  }
  return advance;
}

}  // namespace mv
