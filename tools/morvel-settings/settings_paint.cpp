/*
 * Draws the whole form anew into a picture held in memory, using the positions from lay_out_form
 * and the texts and focus of the form. The background goes first, then each row's label, value box
 * and help lines, and the buttons last. The layout must come from the same form, since its row
 * numbers are used to ask the form for texts.
 */
#include "settings_paint.h"

#include "platform/dialog_painter.h"

namespace mv::settings {

namespace {

using platform::DialogPainter;
using platform::DialogRect;
using namespace platform::dialog_colours;

constexpr platform::DialogColour kHelpInk{90, 90, 90};

// A value with the arrows that step it, as a spin box shows them.
void paint_value(DialogPainter& paint, const DialogRect& r, const std::string& value,
                 bool focused) {
  const int h = paint.glyphs.height();
  paint.fill(r, kWhite);
  paint.frame(r, focused ? kFocus : kBorder, focused ? 2 : 1);
  // Centres one line cell in the height of the box; the value below is centred in the width by its
  // measured text width.
  const int y = r.y + (r.h - paint.glyphs.line_cell()) / 2;
  paint.text("<", r.x + 6, y, kInk, r);
  paint.text(">", r.x + r.w - 6 - h / 2, y, kInk, r);
  paint.text(value, r.x + (r.w - platform::text_width(value, h)) / 2, y, kInk, r);
}

}  // namespace

void paint_form(const SettingsForm& form, const FormLayout& layout, platform::DialogGlyphs& glyphs,
                platform::DialogPicture& picture) {
  picture.width = layout.width;
  picture.height = layout.height;
  // Four bytes a pixel, with no padding between lines; the window code relies on this when it
  // gives a pitch of width * 4.
  picture.bgra.assign(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height) * 4,
                      0);
  DialogPainter paint{picture, glyphs};
  const DialogRect all{0, 0, layout.width, layout.height};
  paint.fill(all, kFace);
  const int lh = layout.font_height + layout.font_height / 4;
  for (size_t i = 0; i < layout.rows.size(); i++) {
    const FormLayout::Row& r = layout.rows[i];
    paint.text(row_label(form, i), r.label.x, r.label.y, kInk, all);
    paint_value(paint, r.value, row_value(form, i), form.focus == static_cast<int>(i));
    for (size_t k = 0; k < r.help.size(); k++) {
      paint.text(r.help[k], r.label.x + layout.font_height, r.help_y + static_cast<int>(k) * lh,
                 kHelpInk, all);
    }
  }
  // Button b has the focus when form.focus is the number of rows plus b, the same numbering
  // form_key uses.
  const int first_button = static_cast<int>(form.rows.size());
  for (int b = 0; b < kFormButtons; b++) {
    const bool focused = form.focus == first_button + b;
    platform::paint_dialog_button(paint, button_label(form, static_cast<FormButton>(b)),
                                  layout.buttons[b], {true, focused, focused, false});
  }
}

}  // namespace mv::settings
