// Drawing one character of text into a sprite's pixels: the message window draws with it, and
// so does the image-effects command (with a thickness).
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/text_state.h"

namespace mv {

struct DisplayObject;
struct Engine;
struct Node;

inline constexpr int32_t kErrGlyphCanvas = 100010;
inline constexpr int32_t kErrGlyphFont = 102040;

struct GlyphMetrics {
  int32_t advance = 0;
  int32_t height = 0;
};

struct GlyphStyle {
  int32_t top_colour = 0xFFFFFF;  // 0xRRGGBB
  int32_t bottom_colour = -1;     // -1: the top colour
  int32_t size = 24;              // cell width, 0..256
  int32_t line_size = 24;         // cell height, 0..256
  bool bold = false;
  bool smooth = true;
  uint8_t blend = 0;  // 0 replaces the cell; 1 blends the ink over the old pixels
  int32_t thickness = 0;
  // Rows drawn under the cell, taken from the canvas below it, for a face whose descenders
  // pass the cell (the engine's own menus); as many as the canvas and the picture hold.
  int32_t below = 0;
};

// Renders the first character of text with the current font and measures it. 0, or
// kErrGlyphFont when the font cannot be used.
int32_t measure_glyph(TextState& text, std::string_view character, int32_t size, bool bold,
                      bool smooth, GlyphMetrics& metrics);

// Draws the first character of text at (x, y) in the sprite (nothing when its cell does not lie
// wholly inside the picture) and gives its advance. The sprite then uses its alpha channel and is
// marked dirty in its parents (`node`, may be null). 0, or an error code as measure_glyph.
int32_t draw_text_char(TextState& text, std::string_view character, const GlyphStyle& style,
                       int32_t x, int32_t y, DisplayObject& sprite, Node* node,
                       int32_t& advance);

// The same for commands, on the engine's text state and a sprite node (without an object only
// measured): the advance, or -1 after reporting the error.
int32_t draw_text_char(Engine& engine, std::string_view character, const GlyphStyle& style,
                       int32_t x, int32_t y, Node* sprite);

}  // namespace mv
