// Drawing the engine's own dialogs into a picture with the font layer, so Japanese text shows
// whatever fonts the display server has.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_layout.h"
#include "platform/fonts/font_system.h"

namespace mv::platform {

// Blue, green, red, alpha rows of width * 4 bytes.
struct DialogPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;
};

// Glyphs of one face at one height, each rendered once. A line of text takes the face's real
// ascent and descent, which in many Japanese fonts reach past a cell of the font's height.
class DialogGlyphs {
 public:
  DialogGlyphs(fonts::FontSystem& fonts, int32_t face, int height);
  int height() const { return height_; }           // the font size: a full-width advance
  int line_cell() const { return ascent_ + descent_; }  // rows a line of text takes
  int ascent() const { return ascent_; }           // the baseline's row in that line
  int side() const { return side_; }
  // The 1-bit cell of one character (0 bits are ink), side() rows of side() / 8 bytes, the
  // line's top at row 0.
  const std::vector<uint8_t>& cell(std::string_view character);

 private:
  fonts::FontSystem& fonts_;
  int32_t face_;
  int height_;
  int ascent_;
  int descent_;
  int side_;
  std::map<std::string, std::vector<uint8_t>, std::less<>> cache_;
};

// The face dialogs are drawn with: the one standing for the dialogs' "ＭＳ Ｐゴシック", else the
// first that covers Japanese, else the first; -1 without any.
int32_t dialog_face(fonts::FontSystem& fonts);

void paint_dialog(const DialogSpec& spec, const DialogLayout& layout, const DialogState& state,
                  DialogGlyphs& glyphs, DialogPicture& picture);

}  // namespace mv::platform
