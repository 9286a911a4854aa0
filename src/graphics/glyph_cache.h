// Rendered glyph canvases, kept per (face, size, smoothing, weight, character) so that a page of
// text reaches the font system once per distinct glyph rather than once per character drawn.
// Bounded by bytes; the least recently used glyph goes first.
#pragma once

#include <cstdint>
#include <list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fonts/font_system.h"

namespace mv {

// Canvas side for a font size: the glyph is drawn at up to four times the size, with margin.
constexpr int32_t glyph_canvas_side(int32_t size) { return (4 * size + 32) / 32 * 32 + 32; }

struct GlyphKey {
  int32_t face = 0;
  int32_t size = 0;  // 0..256
  bool smooth = false;
  bool bold = false;
  uint16_t code = 0;  // the character's one or two bytes, lead byte high
};

// One character on its canvas (1 bits paper, 0 bits ink), with where its ink ends.
struct Glyph {
  int32_t side = 0;
  std::vector<uint8_t> bits;  // side rows of side / 8 bytes
  int32_t ink_right = -1;     // rightmost column holding ink; -1 when there is none
  int32_t ink_top = -1;       // first row holding ink; -1 when there is none
};

struct GlyphCache {
  static constexpr size_t kDefaultByteLimit = size_t{16} << 20;

  struct Entry {
    uint64_t key;
    Glyph glyph;
  };
  size_t byte_limit = kDefaultByteLimit;
  size_t bytes = 0;
  std::list<Entry> entries;  // most recently used first
  std::unordered_map<uint64_t, std::list<Entry>::iterator> index;
  uint64_t renders = 0;  // glyphs the font system rendered (misses)
};

// The key of the first character of text (one byte, or two for a double-byte character).
GlyphKey glyph_key(std::string_view text, int32_t face, int32_t size, bool smooth, bool bold);

// The glyph, rendered on a miss. Null when the face cannot be used at that size (no_face). The
// pointer stays valid until the next call.
const Glyph* find_glyph(GlyphCache& cache, platform::fonts::FontSystem& fonts, const GlyphKey& key);

void clear_glyph_cache(GlyphCache& cache);

}  // namespace mv
