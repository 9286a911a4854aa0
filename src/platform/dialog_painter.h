// The pieces every dialog the engine draws is made of, in one look: its colours, rectangles,
// text from the dialog glyphs, and buttons (message boxes, the error and input dialogs, and the
// settings program's window).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dialog_paint.h"

namespace mv::platform {

struct DialogColour {
  uint8_t r, g, b;
};

namespace dialog_colours {
inline constexpr DialogColour kFace{240, 240, 240};
inline constexpr DialogColour kInk{0, 0, 0};
inline constexpr DialogColour kGreyInk{160, 160, 160};
inline constexpr DialogColour kButton{225, 225, 225};
inline constexpr DialogColour kButtonPressed{204, 228, 247};
inline constexpr DialogColour kBorder{173, 173, 173};
inline constexpr DialogColour kFocus{0, 120, 215};
inline constexpr DialogColour kWhite{255, 255, 255};
inline constexpr DialogColour kEditBorder{122, 122, 122};
}  // namespace dialog_colours

// Draws into a dialog picture; every call clips to the picture (and to `clip` where given).
struct DialogPainter {
  DialogPicture& p;
  DialogGlyphs& glyphs;

  void pixel(int x, int y, DialogColour c, const DialogRect& clip);
  void fill(const DialogRect& r, DialogColour c);
  void frame(const DialogRect& r, DialogColour c, int thickness);
  // Draws a Shift-JIS text with its line's top-left at x, y; returns the x after it.
  int text(std::string_view sjis, int x, int y, DialogColour c, const DialogRect& clip);
};

struct ButtonLook {
  bool enabled = true;
  bool emphasised = false;  // the blue frame: focused, or the default button
  bool focused = false;     // the thick frame
  bool pressed = false;
};

// A button with its label centred; a '&' in the label underlines the letter after it.
void paint_dialog_button(DialogPainter& paint, std::string_view label, const DialogRect& r,
                         ButtonLook look);

}  // namespace mv::platform
