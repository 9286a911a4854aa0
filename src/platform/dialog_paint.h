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

// Glyphs of one face at one height, each rendered once.
class DialogGlyphs {
 public:
  DialogGlyphs(fonts::FontSystem& fonts, int32_t face, int height);
  int height() const { return height_; }
  int side() const { return side_; }
  // The 1-bit cell of one character (0 bits are ink), rows of side() / 8 bytes.
  const std::vector<uint8_t>& cell(std::string_view character);

 private:
  fonts::FontSystem& fonts_;
  int32_t face_;
  int height_;
  int side_;
  std::map<std::string, std::vector<uint8_t>, std::less<>> cache_;
};

// The face dialogs are drawn with: the one standing for the dialogs' "ＭＳ Ｐゴシック", else the
// first that covers Japanese, else the first; -1 without any.
int32_t dialog_face(fonts::FontSystem& fonts);

void paint_dialog(const DialogSpec& spec, const DialogLayout& layout, const DialogState& state,
                  DialogGlyphs& glyphs, DialogPicture& picture);

}  // namespace mv::platform
