/*
 * Looks glyphs up by a packed 64-bit key and renders those not held yet. A hash map leads to nodes
 * of a list in order of use: a hit moves its node to the front, eviction takes from the back.
 * Splicing keeps list iterators valid, so the map needs no update on a hit.
 */
#include "graphics/glyph_cache.h"

#include "common/sjis.h"

namespace mv {

namespace {

uint64_t pack(const GlyphKey& k) {
  // Size takes nine bits (18 to 26) because 256 does not fit in eight; the fields must not
  // overlap, or two glyphs would share an entry.
  return static_cast<uint64_t>(static_cast<uint32_t>(k.face)) << 32 |
         static_cast<uint64_t>(k.size & 0x1FF) << 18 | static_cast<uint64_t>(k.smooth) << 17 |
         static_cast<uint64_t>(k.bold) << 16 | k.code;
}

// Where the ink ends, found once when the glyph is rendered.
void scan_ink(Glyph& g) {
  const int32_t stride = g.side / 8;
  for (int32_t y = 0; y < g.side; y++) {
    const uint8_t* row = g.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int32_t b = stride - 1; b >= 0; b--) {
      uint8_t ink = static_cast<uint8_t>(~row[b]);
      if (ink == 0) {
        continue;
      }
      if (g.ink_top < 0) {
        g.ink_top = y;
      }
      int bit = 0;  // lowest set bit = rightmost ink pixel of the byte
      while ((ink & (1 << bit)) == 0) {
        bit++;
      }
      // Bit 7 is the leftmost pixel: byte 2 holding 0xEF gives ink 0x10, bit 4, so x = 16 + 7 - 4
      // = 19.
      int32_t x = b * 8 + 7 - bit;
      if (x > g.ink_right) {
        g.ink_right = x;
      }
      break;
    }
  }
}

}  // namespace

GlyphKey glyph_key(std::string_view text, int32_t face, int32_t size, bool smooth, bool bold) {
  uint16_t code = 0;
  if (!text.empty()) {
    code = static_cast<unsigned char>(text[0]);
    if (sjis_char_size(text, 0) == 2) {
      code = static_cast<uint16_t>(code << 8 | static_cast<unsigned char>(text[1]));
    }
  }
  return {face, size, smooth, bold, code};
}

const Glyph* find_glyph(GlyphCache& cache, platform::fonts::FontSystem& fonts,
                        const GlyphKey& key) {
  const uint64_t packed = pack(key);
  if (auto it = cache.index.find(packed); it != cache.index.end()) {
    cache.entries.splice(cache.entries.begin(), cache.entries, it->second);
    return &it->second->glyph;
  }
  Glyph g;
  g.side = glyph_canvas_side(key.size);
  g.bits.assign(static_cast<size_t>(g.side) * static_cast<size_t>(g.side / 8), 0xFF);
  char bytes[2] = {static_cast<char>(key.code >> 8), static_cast<char>(key.code & 0xFF)};
  std::string_view character = key.code > 0xFF ? std::string_view(bytes, 2)
                                               : std::string_view(bytes + 1, 1);
  platform::fonts::GlyphRequest request{key.face, key.smooth ? 4 * key.size : key.size, key.bold,
                                        character};
  cache.renders++;
  // A failed render is counted but not stored, so the same key is tried again next time.
  if (fonts.render(request, g.bits.data(), g.side) != platform::fonts::RenderResult::ok) {
    return nullptr;
  }
  scan_ink(g);
  const size_t size = g.bits.size();
  // Stops at an empty list too, so a glyph larger than the whole limit is still stored, alone.
  while (!cache.entries.empty() && cache.bytes + size > cache.byte_limit) {
    cache.bytes -= cache.entries.back().glyph.bits.size();
    cache.index.erase(cache.entries.back().key);
    cache.entries.pop_back();
  }
  cache.entries.push_front({packed, std::move(g)});
  cache.index[packed] = cache.entries.begin();
  cache.bytes += size;
  return &cache.entries.front().glyph;
}

// Leaves the byte limit and the render count as they are.
void clear_glyph_cache(GlyphCache& cache) {
  cache.entries.clear();
  cache.index.clear();
  cache.bytes = 0;
}

}  // namespace mv
