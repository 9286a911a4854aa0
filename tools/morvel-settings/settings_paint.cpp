#include "settings_paint.h"

#include "common/sjis.h"

namespace mv::settings {

namespace {

using platform::DialogRect;

struct Colour {
  uint8_t r, g, b;
};

constexpr Colour kFace{240, 240, 240};
constexpr Colour kInk{0, 0, 0};
constexpr Colour kHelpInk{90, 90, 90};
constexpr Colour kButton{225, 225, 225};
constexpr Colour kBorder{173, 173, 173};
constexpr Colour kFocus{0, 120, 215};
constexpr Colour kWhite{255, 255, 255};

struct Painter {
  platform::DialogPicture& p;
  platform::DialogGlyphs& glyphs;

  void pixel(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    uint8_t* d =
        &p.bgra[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) *
                4];
    d[0] = c.b;
    d[1] = c.g;
    d[2] = c.r;
    d[3] = 255;
  }
  void fill(const DialogRect& r, Colour c) {
    for (int y = r.y; y < r.y + r.h; y++) {
      for (int x = r.x; x < r.x + r.w; x++) pixel(x, y, c);
    }
  }
  void frame(const DialogRect& r, Colour c, int t) {
    fill({r.x, r.y, r.w, t}, c);
    fill({r.x, r.y + r.h - t, r.w, t}, c);
    fill({r.x, r.y, t, r.h}, c);
    fill({r.x + r.w - t, r.y, t, r.h}, c);
  }
  int text(std::string_view s, int x, int y, Colour c) {
    const int side = glyphs.side();
    const int stride = side / 8;
    for (size_t i = 0; i < s.size(); i += sjis_char_size(s, i)) {
      const size_t n = sjis_char_size(s, i);
      const std::vector<uint8_t>& cell = glyphs.cell(s.substr(i, n));
      for (int gy = 0; gy < side; gy++) {
        for (int gx = 0; gx < side; gx++) {
          if ((cell[static_cast<size_t>(gy * stride + gx / 8)] & (0x80 >> (gx & 7))) == 0) {
            pixel(x + gx, y + gy, c);
          }
        }
      }
      x += n == 2 ? glyphs.height() : glyphs.height() / 2;
    }
    return x;
  }
};

void paint_value(Painter& paint, const DialogRect& r, const std::string& value, bool focused) {
  const int h = paint.glyphs.height();
  paint.fill(r, kWhite);
  paint.frame(r, focused ? kFocus : kBorder, focused ? 2 : 1);
  const int y = r.y + (r.h - h) / 2;
  paint.text("<", r.x + 6, y, kInk);
  paint.text(">", r.x + r.w - 6 - h / 2, y, kInk);
  paint.text(value, r.x + (r.w - platform::text_width(value, h)) / 2, y, kInk);
}

void paint_button(Painter& paint, const std::string& label_with_letter, const DialogRect& r,
                  bool focused) {
  const int h = paint.glyphs.height();
  paint.fill(r, kButton);
  paint.frame(r, focused ? kFocus : kBorder, focused ? 2 : 1);
  std::string label;
  size_t underline = std::string::npos;
  for (size_t i = 0; i < label_with_letter.size(); i++) {
    if (label_with_letter[i] == '&' && i + 1 < label_with_letter.size()) {
      underline = label.size();
      continue;
    }
    label.push_back(label_with_letter[i]);
  }
  const int x = r.x + (r.w - platform::text_width(label, h)) / 2;
  const int y = r.y + (r.h - h) / 2;
  paint.text(label, x, y, kInk);
  if (underline != std::string::npos) {
    const int ux = x + platform::text_width(std::string_view(label).substr(0, underline), h);
    paint.fill({ux, y + h, sjis_char_size(label, underline) == 2 ? h : h / 2, 1}, kInk);
  }
}

}  // namespace

void paint_form(const SettingsForm& form, const FormLayout& layout, platform::DialogGlyphs& glyphs,
                platform::DialogPicture& picture) {
  picture.width = layout.width;
  picture.height = layout.height;
  picture.bgra.assign(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height) * 4,
                      0);
  Painter paint{picture, glyphs};
  paint.fill({0, 0, layout.width, layout.height}, kFace);
  const int lh = layout.font_height + layout.font_height / 4;
  for (size_t i = 0; i < layout.rows.size(); i++) {
    const FormLayout::Row& r = layout.rows[i];
    paint.text(row_label(form, i), r.label.x, r.label.y, kInk);
    paint_value(paint, r.value, row_value(form, i), form.focus == static_cast<int>(i));
    for (size_t k = 0; k < r.help.size(); k++) {
      paint.text(r.help[k], r.label.x + layout.font_height, r.help_y + static_cast<int>(k) * lh,
                 kHelpInk);
    }
  }
  const int first_button = static_cast<int>(form.rows.size());
  for (int b = 0; b < kFormButtons; b++) {
    paint_button(paint, button_label(form, static_cast<FormButton>(b)), layout.buttons[b],
                 form.focus == first_button + b);
  }
}

}  // namespace mv::settings
