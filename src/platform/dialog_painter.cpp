/*
 * The drawing primitives under the dialogs: everything ends in pixel(), which does the clipping,
 * so callers may pass shapes and text that reach outside the picture. Text is stamped from the
 * glyph cells, and paint_dialog_button combines fill, frame and text into a labelled button.
 */
#include "platform/dialog_painter.h"

#include <string>

#include "common/sjis.h"

namespace mv::platform {

using namespace dialog_colours;

void DialogPainter::pixel(int x, int y, DialogColour c, const DialogRect& clip) {
  if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h) return;
  // A clip rectangle may itself reach past the picture, so this second test is what keeps the
  // index below inside the buffer.
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  uint8_t* d =
      &p.bgra[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
  d[0] = c.b;
  d[1] = c.g;
  d[2] = c.r;
  d[3] = 255;
}

void DialogPainter::fill(const DialogRect& r, DialogColour c) {
  for (int y = r.y; y < r.y + r.h; y++) {
    for (int x = r.x; x < r.x + r.w; x++) pixel(x, y, c, r);
  }
}

void DialogPainter::frame(const DialogRect& r, DialogColour c, int thickness) {
  fill({r.x, r.y, r.w, thickness}, c);
  fill({r.x, r.y + r.h - thickness, r.w, thickness}, c);
  fill({r.x, r.y, thickness, r.h}, c);
  fill({r.x + r.w - thickness, r.y, thickness, r.h}, c);
}

// Returns the x after the last character, counting clipped ones too, so a caller can continue the
// line from there.
int DialogPainter::text(std::string_view sjis, int x, int y, DialogColour c,
                        const DialogRect& clip) {
  const int side = glyphs.side();
  const int stride = side / 8;
  for (size_t i = 0; i < sjis.size(); i += sjis_char_size(sjis, i)) {
    const size_t n = sjis_char_size(sjis, i);
    const std::vector<uint8_t>& cell = glyphs.cell(sjis.substr(i, n));
    for (int gy = 0; gy < side; gy++) {
      for (int gx = 0; gx < side; gx++) {
        // The leftmost pixel is the high bit: gx = 10 tests 0x20 in the row's second byte. Only
        // ink is written, so a cell wider than its advance does not erase its neighbour.
        if ((cell[static_cast<size_t>(gy * stride + gx / 8)] & (0x80 >> (gx & 7))) == 0) {
          pixel(x + gx, y + gy, c, clip);
        }
      }
    }
    x += n == 2 ? glyphs.height() : glyphs.height() / 2;
  }
  return x;
}

void paint_dialog_button(DialogPainter& paint, std::string_view label, const DialogRect& r,
                         ButtonLook look) {
  const int h = paint.glyphs.height();
  paint.fill(r, look.pressed ? kButtonPressed : kButton);
  paint.frame(r, look.emphasised ? kFocus : kBorder, look.focused ? 2 : 1);
  std::string shown;
  size_t underline = std::string::npos;  // byte offset in `shown` of the underlined letter
  for (size_t i = 0; i < label.size(); i++) {
    // Going byte by byte is fine here, as '&' is never the second byte of a Shift-JIS character. A
    // final '&' marks nothing and is shown; with several marks the last one wins.
    if (label[i] == '&' && i + 1 < label.size()) {
      underline = shown.size();
      continue;
    }
    shown.push_back(label[i]);
  }
  const int x = r.x + (r.w - text_width(shown, h)) / 2;
  const int y = r.y + (r.h - paint.glyphs.line_cell()) / 2;
  const DialogColour ink = look.enabled ? kInk : kGreyInk;
  paint.text(shown, x, y, ink, r);
  if (underline != std::string::npos) {
    // "Cancel(&C)" is shown as "Cancel(C)" with the mark at byte 7, so at height 16 the line
    // starts 56 pixels into the label and is 8 wide.
    const int ux = x + text_width(std::string_view(shown).substr(0, underline), h);
    const int uw = sjis_char_size(shown, underline) == 2 ? h : h / 2;
    paint.fill({ux, y + paint.glyphs.ascent() + 1, uw, 1}, ink);
  }
}

}  // namespace mv::platform
