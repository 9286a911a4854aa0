// The installed fonts and 1-bit glyph rendering: where the engine's text meets the desktop's
// fonts. Face names are Shift-JIS like all engine text; characters are given as Shift-JIS bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mv::platform::fonts {

// Pitch classes of a face.
inline constexpr uint8_t kPitchFixed = 0;
inline constexpr uint8_t kPitchVariable = 1;
inline constexpr uint8_t kPitchOther = 255;

struct FontFace {
  std::string name;          // family name, Shift-JIS (the Japanese name where the font has one)
  uint8_t other_script = 1;  // 0 when the face covers Japanese
  uint8_t pitch_class = kPitchVariable;
};

// One character to render. The canvas is `side` × `side` 1-bit pixels, rows top-down of
// side / 8 bytes, most significant bit leftmost; the caller fills it with 1 bits (paper) and the
// glyph's ink is drawn as 0 bits with the character cell's top-left at (0, 0).
struct GlyphRequest {
  int32_t face = 0;              // index into faces()
  int32_t height = 0;            // cell height in canvas pixels; 0 draws nothing
  bool bold = false;             // the family's bold face, else the regular one emboldened
  std::string_view character;    // one character: one byte, or two for a double-byte one
  int32_t baseline = -1;         // the baseline's row; -1: where the cell's top at row 0 puts it
};

// How a face stands in a cell of one height, in canvas pixels: the baseline's row when the
// cell's top is row 0, and how far above and below the baseline its glyphs may reach (the
// font's own line metrics or its Windows ones, whichever is larger; either may pass the cell).
struct LineMetrics {
  int32_t baseline = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
};

enum class RenderResult { ok, no_face };

class FontSystem {
 public:
  virtual ~FontSystem() = default;
  // The families in enumeration order, one entry each. Fixed for the life of the object.
  virtual const std::vector<FontFace>& faces() const = 0;
  // The face a well-known Windows face name ("ＭＳ ゴシック" and the like) stands for here,
  // picked by fontconfig among faces(); -1 when the name is not one of them or nothing fits.
  virtual int32_t substitute(std::string_view name) = 0;
  // Draws one character into the canvas. A character the face lacks comes from a Japanese
  // fallback face; one that no face has, or bytes that are no character, draw nothing (ok).
  // no_face when the face's file cannot be opened at that size. Called once per glyph that is
  // not yet cached: the opened face and size are kept between calls.
  virtual RenderResult render(const GlyphRequest& request, uint8_t* canvas, int32_t side) = 0;
  // The face's line metrics at a cell height; all 0 when the face cannot be opened at it.
  virtual LineMetrics line_metrics(int32_t face, int32_t height) = 0;
};

// The fonts fontconfig knows. With `font_files` only those files are listed (tests and the
// headless backend name the exact files they draw with, so their pixels match everywhere).
// Null with `error` set when fontconfig or FreeType cannot start or a named file is no font.
std::unique_ptr<FontSystem> make_font_system(const std::vector<std::string>& font_files,
                                             std::string& error);

}  // namespace mv::platform::fonts
