/*
 * Paints menus and the text box in software onto 32-bit pictures and hands them back as frame
 * views. One entry point copies a window's frame into an overlay and draws on the copy; the other
 * builds a separate full-screen strip, and strip_menus decides which of them shows the bar. Both
 * wrap their picture in a Canvas and use the same bar and panel painters. The pictures, the chosen
 * face and the measured descent stay in MenuState between calls. Text is measured and drawn with
 * one face and one set of fallback widths, so laid-out boxes fit their words.
 */
#include "ui/menu_draw.h"

#include <algorithm>
#include <cstring>

#include "common/sjis.h"
#include "core/engine.h"
#include "graphics/display_object.h"
#include "graphics/text_draw.h"
#include "graphics/text_state.h"
#include "ui/menu_attach.h"
#include "ui/ui_state.h"

namespace mv {

namespace {

// 0xRRGGBB.
constexpr int32_t kBarBack = 0xFFFFFF;
constexpr int32_t kBarLine = 0xF0F0F0;
constexpr int32_t kPanelBack = 0xF2F2F2;
constexpr int32_t kPanelBorder = 0xCCCCCC;
constexpr int32_t kHighlightBack = 0xCCE8FF;
constexpr int32_t kHighlightBorder = 0x99D1FF;
constexpr int32_t kText = 0x000000;
constexpr int32_t kGreyText = 0x6D6D6D;
constexpr int32_t kSeparator = 0xD7D7D7;
constexpr int32_t kFixedCell = kMenuFontSize / 2;  // per byte, without fonts

// The menus' face: the default font when menus are first drawn, kept so that a script's font
// changes do not reach the menus.
int32_t menu_face(Engine& engine) {
  // A negative face means none has been picked yet. While no fonts are loaded the result stays
  // negative and the next call tries again.
  MenuState& m = engine.ui->menus;
  if (m.face < 0 && engine.text->fonts != nullptr && !engine.text->fonts->faces().empty()) {
    m.face = engine.text->current_font;
  }
  return m.face;
}

// Runs f with the menus' face as the text state's current font.
template <class F>
auto with_menu_face(Engine& engine, F f) {
  // The result of f is kept while the old font is put back, so f has to return a value. The saved
  // index restores whatever font the script had selected.
  TextState& text = *engine.text;
  const int32_t saved = text.current_font;
  text.current_font = menu_face(engine);
  auto result = f(text);
  text.current_font = saved;
  return result;
}

// Rows the menus' face draws under a cell of the menu font size: its real descent, which in
// many Japanese fonts passes the cell (the glyphs are rendered at four times the size).
int32_t text_below(Engine& engine) {
  MenuState& m = engine.ui->menus;
  if (m.text_below < 0) {
    const int32_t face = menu_face(engine);
    if (face < 0 || engine.text->fonts == nullptr) {
      return 0;  // measured once there is a face
    }
    const int32_t cell = 4 * kMenuFontSize;
    const platform::fonts::LineMetrics lm = engine.text->fonts->line_metrics(face, cell);
    // Adding 3 before dividing by 4 rounds up to whole rows. With a cell of 48, a baseline plus
    // descent of 53 gives (53 - 48 + 3) / 4 = 2 rows; a line that fits its cell gives 0.
    m.text_below = std::max(0, (lm.baseline + lm.descent - cell + 3) / 4);
  }
  return m.text_below;
}

// The top of a line of menu text standing in the middle of a row `height` tall.
int32_t text_top(Engine& engine, int32_t top, int32_t height) {
  // For a row of 22 and 2 rows below the cell, the text starts (22 - 12 - 2) / 2 = 4 rows down. A
  // row too small for the text starts it at the row's own top.
  return top + std::max(0, (height - kMenuFontSize - text_below(engine)) / 2);
}

// Has the signature of TextMeasure's callback, with the engine as its context. Without a face,
// four bytes measure 4 * 6 = 24. With one, the string is walked by Shift-JIS character, so a
// double-byte character counts as one glyph, and a glyph that cannot be measured falls back to 6
// per byte.
int32_t measure_text(void* context, std::string_view s) {
  Engine& engine = *static_cast<Engine*>(context);
  if (menu_face(engine) < 0) {
    return static_cast<int32_t>(s.size()) * kFixedCell;
  }
  return with_menu_face(engine, [&](TextState& text) {
    int32_t width = 0;
    for (size_t i = 0; i < s.size();) {
      const size_t n = sjis_char_size(s, i);
      GlyphMetrics metrics;
      width += measure_glyph(text, s.substr(i, n), kMenuFontSize, false, true, metrics) == 0
                   ? metrics.advance
                   : static_cast<int32_t>(n) * kFixedCell;
      i += n;
    }
    return width;
  });
}

// Drawing operations on a picture whose pixels are already sized to width * height * 4, in rows
// without padding. It holds references only, so the engine and the picture must outlive it.
struct Canvas {
  Engine& engine;
  DisplayObject& picture;

  // Clips to the picture first, so callers may pass rectangles that hang over an edge: x = -3 with
  // width 10 paints columns 0 to 6. An empty rectangle paints nothing. Bytes are stored blue
  // first, so 0xCCE8FF becomes FF, E8, CC and then the alpha.
  void fill(const MenuRect& r, int32_t colour) {
    const int32_t x0 = std::max(0, r.x);
    const int32_t y0 = std::max(0, r.y);
    const int32_t x1 = std::min(picture.width, r.x + r.width);
    const int32_t y1 = std::min(picture.height, r.y + r.height);
    for (int32_t y = y0; y < y1; y++) {
      uint8_t* p = picture.pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                                            static_cast<size_t>(x0)) * 4;
      for (int32_t x = x0; x < x1; x++, p += 4) {
        p[0] = static_cast<uint8_t>(colour & 0xFF);
        p[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
        p[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
        p[3] = 255;  // text blends over an opaque ground
      }
    }
  }

  // The border lies inside the rectangle, on its outermost pixels, so a fill of the same rectangle
  // must come before it.
  void frame(const MenuRect& r, int32_t colour) {
    fill({r.x, r.y, r.width, 1}, colour);
    fill({r.x, r.y + r.height - 1, r.width, 1}, colour);
    fill({r.x, r.y, 1, r.height}, colour);
    fill({r.x + r.width - 1, r.y, 1, r.height}, colour);
  }

  // Draws text with its top-left at (x, y); the underlined byte offset gets a line below.
  void text(std::string_view s, int32_t x, int32_t y, int32_t colour, int32_t underline) {
    if (menu_face(engine) < 0) {
      return;  // no font: the boxes are drawn, the words are not
    }
    GlyphStyle style;
    style.top_colour = colour;
    style.size = kMenuFontSize;
    style.line_size = kMenuFontSize;
    style.blend = 1;
    style.below = text_below(engine);
    with_menu_face(engine, [&](TextState& t) {
      for (size_t i = 0; i < s.size();) {
        const size_t n = sjis_char_size(s, i);
        int32_t advance = 0;
        if (draw_text_char(t, s.substr(i, n), style, x, y, picture, nullptr, advance) != 0) {
          // A character that fails to draw still moves the pen by the width measure_text falls
          // back to, which keeps the rest of the line in step with the layout.
          advance = static_cast<int32_t>(n) * kFixedCell;
        }
        // The offset is compared with the first byte of each character, so one pointing at a trail
        // byte underlines nothing, and neither does -1.
        if (static_cast<int32_t>(i) == underline) {
          fill({x, y + kMenuFontSize, std::max(1, advance), 1}, colour);
        }
        x += advance;
        i += n;
      }
      // with_menu_face stores what the lambda returns, so it cannot return void.
      return 0;
    });
  }

  // Two strokes, each two pixels thick: three columns going down from y + 4 to y + 6, then five
  // going up from y + 5 to y + 1.
  void check_mark(int32_t x, int32_t y, int32_t colour) {
    for (int32_t i = 0; i < 3; i++) {
      fill({x + i, y + 4 + i, 1, 2}, colour);
    }
    for (int32_t i = 0; i < 5; i++) {
      fill({x + 3 + i, y + 5 - i, 1, 2}, colour);
    }
  }

  // Columns of 7, 5, 3 and 1 pixels, each starting one row lower, form a triangle pointing right
  // with its tip at y + 3.
  void arrow(int32_t x, int32_t y, int32_t colour) {
    for (int32_t i = 0; i < 4; i++) {
      fill({x + i, y + i, 1, 7 - 2 * i}, colour);
    }
  }
};

// Needs slot 0 of the bar's table to exist. The loop ends with the shorter of the items and their
// rectangles, so neither list is read past its end.
void draw_bar(Canvas& c, const MenuState& m, bool underlines) {
  const BuiltMenu& bar = m.tables[kBarTable].menus[0];
  c.fill({0, 0, c.picture.width, kMenuBarHeight}, kBarBack);
  c.fill({0, kMenuBarHeight - 1, c.picture.width, 1}, kBarLine);
  for (size_t i = 0; i < bar.items.size() && i < m.bar_items.size(); i++) {
    const MenuItem& item = bar.items[i];
    const MenuRect& r = m.bar_items[i];
    // Skipped without renumbering: separators keep their index, which is what bar_item and the
    // rectangles count by.
    if (item.separator) {
      continue;
    }
    if (m.session.open && m.session.on_bar && m.session.bar_item == static_cast<int32_t>(i)) {
      c.fill(r, kHighlightBack);
      c.frame(r, kHighlightBorder);
    }
    c.text(item.text, r.x + kMenuBarPadding, text_top(c.engine, r.y, kMenuBarHeight),
           item.greyed ? kGreyText : kText, underlines ? item.underline : -1);
  }
}

void draw_panel(Canvas& c, const MenuTable& table, const MenuPanel& p, bool underlines) {
  Engine& engine = c.engine;
  c.fill(p.frame, kPanelBack);
  c.frame(p.frame, kPanelBorder);
  const BuiltMenu& menu = table.menus[static_cast<size_t>(p.menu)];
  for (size_t i = 0; i < menu.items.size() && i < p.items.size(); i++) {
    const MenuItem& item = menu.items[i];
    const MenuRect& r = p.items[i];
    if (item.separator) {
      // The line starts where the texts start and stops 2 pixels short of the row's right end. In
      // a row 9 high it is drawn at row 4.
      c.fill({r.x + kMenuCheckColumn, r.y + r.height / 2, r.width - kMenuCheckColumn - 2, 1},
             kSeparator);
      continue;
    }
    if (p.highlighted == static_cast<int32_t>(i)) {
      c.fill(r, kHighlightBack);
      c.frame(r, kHighlightBorder);
    }
    const int32_t colour = item.greyed ? kGreyText : kText;
    const int32_t text_y = text_top(engine, r.y, r.height);
    if (item.checked) {
      c.check_mark(r.x + 8, text_y, colour);
    }
    c.text(item.text, r.x + kMenuCheckColumn, text_y, colour, underlines ? item.underline : -1);
    if (!item.shortcut.empty()) {
      // shortcut_x counts from the frame and not from the row, which begins one border further in.
      c.text(item.shortcut, p.frame.x + p.shortcut_x, text_y, colour, -1);
    }
    if (item.submenu > 0) {
      // Slot 0 is the bar itself, so only a positive slot is a submenu. The arrow is 7 high, so in
      // a row of 22 it starts (22 - 7) / 2 = 7 rows down.
      c.arrow(r.x + r.width - kMenuArrowColumn / 2 - 2, r.y + (r.height - 7) / 2, colour);
    }
  }
}

constexpr int32_t kBoxBack = 0xFFFFFF;
constexpr int32_t kBoxBorder = 0x7A7A7A;
constexpr int32_t kBoxFocusBorder = 0x0078D7;
constexpr int32_t kBoxPadding = 3;

// The text box on its own picture (so that its text is cut at its edges), then copied over the
// frame at its place, `top` rows down (below a menu bar).
void draw_text_box(Engine& engine, TextBox box, int32_t top, DisplayObject& frame) {
  // The box is a copy, so moving it below the bar leaves the stored text box where it was.
  box.y += top;
  if (box.width <= 0 || box.height <= 0) {
    return;
  }
  DisplayObject& own = engine.ui->menus.box_picture;
  own.width = box.width;
  own.height = box.height;
  own.pixels.assign(static_cast<size_t>(box.width) * 4 * static_cast<size_t>(box.height), 0);
  Canvas c{engine, own};
  c.fill({0, 0, box.width, box.height}, kBoxBack);
  c.frame({0, 0, box.width, box.height}, box.focused ? kBoxFocusBorder : kBoxBorder);
  // Scrolled so that the caret stays inside.
  const int32_t room = std::max(1, box.width - 2 * kBoxPadding);
  // The caret is a byte offset and must not exceed the text's size, since substr throws beyond the
  // end.
  const int32_t caret_x = measure_text(&engine, std::string_view(box.text).substr(0, box.caret));
  // In a box 100 wide, room is 94. A caret at 120 scrolls by 120 - 94 + 1 = 27 and is drawn at 3 +
  // 120 - 27 = 96, the last column before the right padding. A caret that fits gives 0.
  const int32_t scroll = std::max(0, caret_x - room + 1);
  const int32_t text_y = text_top(engine, 0, box.height);
  c.text(box.text, kBoxPadding - scroll, text_y, kText, -1);
  if (box.focused) {
    c.fill({kBoxPadding + caret_x - scroll, text_y, 1, kMenuFontSize}, kText);
  }
  const int32_t x0 = std::max(0, box.x);
  const int32_t x1 = std::min(frame.width, box.x + box.width);
  // Without x0 < x1, a box wholly beside the frame would give a negative length, which turns into
  // a huge size_t in the copy.
  for (int32_t y = std::max(0, box.y); y < std::min(frame.height, box.y + box.height) && x0 < x1;
       y++) {
    // Source columns are offset by x0 - box.x, so a box at x = -5 is copied from its own column 5
    // on.
    std::memcpy(frame.pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(frame.width) +
                                       static_cast<size_t>(x0)) * 4,
                own.pixels.data() + (static_cast<size_t>(y - box.y) * static_cast<size_t>(box.width) +
                                     static_cast<size_t>(x0 - box.x)) * 4,
                static_cast<size_t>(x1 - x0) * 4);
  }
}

}  // namespace

// The result points at the engine and must not be used after it is gone.
TextMeasure menu_text_measure(Engine& engine) { return {&engine, measure_text}; }

platform::FrameView frame_with_menus(Engine& engine, int window,
                                     const platform::FrameView& frame) {
  MenuState& m = engine.ui->menus;
  const bool on_strip = window == 0 && strip_menus(engine);  // drawn by strip_with_menus
  const bool bar = menu_bar_drawn(engine, window) && !on_strip;
  // On the strip only the bar's menus are left out here; a popup belongs to another table and is
  // still drawn over the window's frame.
  const bool panels = m.session.open && !m.session.panels.empty() && menu_window(engine) == window &&
                      !(on_strip && m.session.table == kBarTable);
  const TextBox& box = engine.ui->text_box;
  const bool text_box = box.open && window == 0;
  if ((!bar && !panels && !text_box) || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
    return frame;
  }
  // A window's bar stands above its picture; the full-screen strip over it.
  const int32_t rows = menu_rows(engine, window);
  DisplayObject& picture = m.overlay;
  picture.width = frame.width;
  picture.height = frame.height + rows;
  const size_t row = static_cast<size_t>(frame.width) * 4;
  // resize keeps old bytes, but the copy below overwrites all rows from `rows` down.
  picture.pixels.resize(row * static_cast<size_t>(picture.height));
  for (int32_t y = 0; y < frame.height; y++) {
    // Rows are copied one by one because the source stride may differ from the packed rows that
    // Canvas expects.
    std::memcpy(picture.pixels.data() + row * static_cast<size_t>(y + rows),
                frame.pixels + static_cast<size_t>(frame.stride) * static_cast<size_t>(y), row);
  }
  if (text_box) {
    draw_text_box(engine, box, rows, picture);  // under the menus, which open over it
  }
  Canvas c{engine, picture};
  if (bar) {
    draw_bar(c, m, m.session.underlines);
  }
  if (panels) {
    for (const MenuPanel& p : m.session.panels) {
      // Panels are drawn from the outermost inwards, so a submenu covers the edge of its parent.
      draw_panel(c, m.tables[static_cast<size_t>(m.session.table)], p, m.session.underlines);
    }
  }
  return {picture.pixels.data(), picture.width, picture.height, picture.width * 4};
}

platform::FrameView strip_with_menus(Engine& engine) {
  MenuState& m = engine.ui->menus;
  const bool open = m.session.open && m.session.table == kBarTable;
  const platform::WindowId id = engine.ui->windows.records[0].window;
  // An open bar session shows the strip even when bar_strip is not marked as shown. The check for
  // an empty table protects draw_bar, which reads slot 0.
  if (!strip_menus(engine) || (!m.bar_strip.shown && !open) || m.tables[kBarTable].menus.empty() ||
      id == platform::kNoWindow || !engine.platform.windows) {
    return {};
  }
  const platform::WindowStatus screen = engine.platform.windows->status(id);
  if (screen.width <= 0 || screen.height <= 0) {
    return {};
  }
  // As wide as the screen and as tall as the bar and its open menus reach.
  int32_t bottom = kMenuBarHeight;
  if (open) {
    for (const MenuPanel& p : m.session.panels) {
      bottom = std::max(bottom, p.frame.y + p.frame.height);
    }
  }
  DisplayObject& picture = m.strip_picture;
  picture.width = screen.width;
  picture.height = std::min(bottom, screen.height);
  // Zeroed on each call, which gives alpha 0 wherever nothing is drawn and wipes panels closed
  // since the last one. The buffer covers the whole screen while the height above limits the rows
  // in use.
  picture.pixels.assign(static_cast<size_t>(screen.width) * 4 * static_cast<size_t>(screen.height), 0);
  Canvas c{engine, picture};
  draw_bar(c, m, m.session.underlines);
  if (open) {
    for (const MenuPanel& p : m.session.panels) {
      draw_panel(c, m.tables[kBarTable], p, m.session.underlines);
    }
  }
  return {picture.pixels.data(), picture.width, picture.height, picture.width * 4};
}

}  // namespace mv
