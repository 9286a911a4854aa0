// The advance and height of a character, from its face's pitch and the ink on its canvas.
#include <algorithm>

#include "common/sjis.h"
#include "graphics/text_draw.h"

namespace mv {

int32_t measure_glyph(TextState& text, std::string_view character, int32_t size, bool bold,
                      bool smooth, GlyphMetrics& metrics) {
  metrics = {};
  if (size < 0 || size > 256) {
    return 0;
  }
  if (text.fonts == nullptr) {
    return kErrGlyphFont;
  }
  const auto& faces = text.fonts->faces();
  if (faces.empty() || text.current_font < 0 ||
      static_cast<size_t>(text.current_font) >= faces.size()) {
    return kErrGlyphFont;
  }
  const Glyph* g = find_glyph(text.cache, *text.fonts,
                              glyph_key(character, text.current_font, size, smooth, bold));
  if (g == nullptr) {
    return kErrGlyphFont;
  }
  const uint8_t pitch = faces[static_cast<size_t>(text.current_font)].pitch_class;
  if (pitch == platform::fonts::kPitchFixed) {
    bool wide = !character.empty() && sjis_char_size(character, 0) == 2;
    metrics = {wide ? size : size / 2, size};
    return 0;
  }
  int32_t w = 0, t = 0;
  if (pitch == platform::fonts::kPitchVariable) {
    w = std::max(g->ink_right, 0);
    t = g->ink_top < 0 ? 0 : g->side - g->ink_top;
  }
  // The canvas is four times the cell only when smoothing; a sharp glyph is measured unscaled
  // (a quarter of its ink would make proportional text overlap).
  const int32_t scale = smooth ? 4 : 1;
  metrics = {std::min(size, w / scale + 4), std::min(size, t / scale + 4)};
  return 0;
}

}  // namespace mv
