/*
 * Draws one whole dialog into a BGRA picture from its spec, its layout and its current state,
 * changing none of the three. paint_dialog clears the picture, then paints back to front: face
 * colour, icon, selection and text lines, scroll marker, edit field, buttons. Characters come as
 * 1-bit cells from DialogGlyphs, which renders each on first use and keeps it for later repaints.
 * Positions are measured with the layout's font height but glyphs advance by their own, so the two
 * heights have to agree.
 */
#include "platform/dialog_paint.h"

#include <algorithm>
#include <utility>

#include "common/sjis.h"
#include "platform/dialog_painter.h"
#include "platform/text_encoding.h"

namespace mv::platform {

namespace {

// ＭＳ Ｐゴシック
constexpr char kDialogFace[] = "\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N";

using Painter = DialogPainter;
using Colour = DialogColour;
using namespace dialog_colours;

DialogRect everywhere(const DialogPicture& p) { return {0, 0, p.width, p.height}; }

// A disc filling the rectangle with a one-character mark on it; an icon not named in the switch
// keeps the "i" on the focus colour.
void paint_icon(Painter& paint, BoxIcon icon, const DialogRect& r) {
  Colour colour = kFocus;
  const char* mark = "i";
  switch (icon) {
    case BoxIcon::Question: mark = "?"; break;
    case BoxIcon::Warning: colour = {230, 170, 0}; mark = "!"; break;
    case BoxIcon::Error: colour = {220, 30, 40}; mark = "x"; break;
    default: break;
  }
  const int cx2 = r.x * 2 + r.w;  // doubled centre, so even sizes stay symmetric
  const int cy2 = r.y * 2 + r.h;
  const int radius2 = r.w;
  for (int y = r.y; y < r.y + r.h; y++) {
    for (int x = r.x; x < r.x + r.w; x++) {
      // Pixel centres in the same doubled units: with r.x = 0 and r.w = 32, dx runs from -31 to
      // 31, so both edges are cut alike.
      const int dx = x * 2 + 1 - cx2;
      const int dy = y * 2 + 1 - cy2;
      if (dx * dx + dy * dy <= radius2 * radius2) paint.pixel(x, y, colour, r);
    }
  }
  const int h = paint.glyphs.height();
  paint.text(mark, r.x + (r.w - h / 2) / 2, r.y + (r.h - paint.glyphs.line_cell()) / 2, kWhite, r);
}

void paint_button(Painter& paint, const DialogButton& button, const DialogRect& r, bool focused,
                  bool pressed, bool is_default) {
  // The default button is emphasised too, but only the focused one gets the thicker frame.
  paint_dialog_button(paint, button.label, r, {button.enabled, focused || is_default, focused, pressed});
}

void paint_edit(Painter& paint, const DialogLayout& layout, const DialogState& state) {
  const DialogRect& r = layout.edit;
  paint.fill(r, kWhite);
  paint.frame(r, state.focus == -1 ? kFocus : kEditBorder, 1);
  const DialogRect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
  // Scrolled-off text starts left of the field; drawing it against `inner` cuts it without
  // disturbing the x positions that follow.
  const int left = r.x + 4 - state.text_scroll;
  const int cell = paint.glyphs.line_cell();
  const int y = r.y + (r.h - cell) / 2;
  const std::string_view text = state.text;
  // The text is drawn in three runs, each starting where the last ended: before the caret, the
  // uncommitted input, after the caret. The final x of the first two is thus the caret's column.
  int x = paint.text(text.substr(0, state.caret), left, y, kInk, inner);
  if (!state.composing.empty()) {
    std::string composing;
    utf8_to_sjis(state.composing, composing);
    const int start = x;
    x = paint.text(composing, x, y, kInk, inner);
    paint.fill({start, y + paint.glyphs.ascent() + 1, x - start, 1}, kInk);
  }
  paint.text(text.substr(state.caret), x, y, kInk, inner);
  if (state.focus == -1) {
    for (int cy = y; cy < y + cell; cy++) paint.pixel(x, cy, kInk, inner);
  }
}

}  // namespace

DialogGlyphs::DialogGlyphs(fonts::FontSystem& fonts, int32_t face, int height)
    : fonts_(fonts), face_(face), height_(height) {
  const fonts::LineMetrics m = fonts.line_metrics(face, height);
  // Without usable metrics the height is split 7 to 1, so a height of 16 gives 14 above the
  // baseline and 2 below.
  ascent_ = m.ascent > 0 ? m.ascent : height - height / 8;
  descent_ = m.ascent > 0 ? m.descent : height / 8;
  // Rounded up to whole bytes per row: 19 rows of ascent and descent give a side of 24.
  side_ = (std::max(height, ascent_ + descent_) + 7) / 8 * 8;
}

// The returned reference stays good while further characters are added, because a std::map never
// moves its elements.
const std::vector<uint8_t>& DialogGlyphs::cell(std::string_view character) {
  auto it = cache_.find(character);
  if (it != cache_.end()) return it->second;
  // Starts with every bit set, which is blank paper, since ink is a 0 bit.
  std::vector<uint8_t> canvas(static_cast<size_t>(side_ / 8 * side_), 0xFF);
  fonts_.render({face_, height_, false, character, ascent_}, canvas.data(), side_);
  return cache_.emplace(std::string(character), std::move(canvas)).first->second;
}

int32_t dialog_face(fonts::FontSystem& fonts) {
  const int32_t named = fonts.substitute(kDialogFace);
  if (named >= 0) return named;
  const std::vector<fonts::FontFace>& faces = fonts.faces();
  for (size_t i = 0; i < faces.size(); i++) {
    if (faces[i].other_script == 0) return static_cast<int32_t>(i);
  }
  return faces.empty() ? -1 : 0;
}

void paint_dialog(const DialogSpec& spec, const DialogLayout& layout, const DialogState& state,
                  DialogGlyphs& glyphs, DialogPicture& picture) {
  picture.width = layout.width;
  picture.height = layout.height;
  picture.bgra.assign(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height) * 4, 0);
  Painter paint{picture, glyphs};
  paint.fill(everywhere(picture), kFace);
  if (layout.icon.w > 0) paint_icon(paint, spec.icon, layout.icon);
  const int h = layout.font_height;
  const int lh = layout.line_height > 0 ? layout.line_height : h;
  DialogState::TextPoint from = state.select_anchor;
  DialogState::TextPoint to = state.select_end;
  // Dragging backwards leaves the anchor after the end; the highlight below needs them in text
  // order.
  if (to.line < from.line || (to.line == from.line && to.at < from.at)) std::swap(from, to);
  const int first = std::clamp(state.scroll, 0, static_cast<int>(layout.lines.size()));
  const int last = std::min(static_cast<int>(layout.lines.size()), first + layout.visible_lines);
  for (int i = first; i < last; i++) {
    const std::string& line = layout.lines[static_cast<size_t>(i)];
    const int x = layout.centred ? layout.text_area.x + (layout.text_area.w - text_width(line, h)) / 2
                                 : layout.text_area.x;
    if (i >= from.line && i <= to.line && (from.line != to.line || from.at != to.at)) {
      const size_t start = i == from.line ? std::min(from.at, line.size()) : 0;
      const size_t end = i == to.line ? std::min(to.at, line.size()) : line.size();
      const std::string_view l = line;
      // A selected line break shows as a half cell after the line.
      const int extra = i < to.line ? h / 2 : 0;
      // Filled before the line's text, which would otherwise be covered.
      paint.fill({x + text_width(l.substr(0, start), h), layout.text_area.y + (i - first) * lh,
                  text_width(l.substr(start, end - start), h) + extra, lh},
                 kButtonPressed);
    }
    // Cut above and below (scrolled lines), not at the sides: a proportional face may draw a
    // little wider than the half and full cells the text is measured in.
    paint.text(line, x, layout.text_area.y + (i - first) * lh, kInk,
               {0, layout.text_area.y, picture.width, layout.text_area.h});
  }
  // Drawn only when some lines are out of view, which also means `total` is not zero in the
  // divisions.
  if (last - first < static_cast<int>(layout.lines.size())) {
    // Where the shown lines stand in the whole text, along the area's right edge.
    const DialogRect& a = layout.text_area;
    const int total = static_cast<int>(layout.lines.size());
    const DialogRect track{a.x + a.w + 2, a.y, 4, a.h};
    paint.fill(track, kBorder);
    paint.fill({track.x, a.y + a.h * first / total, 4, std::max(4, a.h * (last - first) / total)}, kFocus);
  }
  if (layout.edit.w > 0) paint_edit(paint, layout, state);
  for (size_t i = 0; i < spec.buttons.size(); i++) {
    const int index = static_cast<int>(i);
    // The layout must hold a rectangle for every button of the spec. The default button is marked
    // only while the edit field has the focus, as Enter's target is otherwise the focused button.
    paint_button(paint, spec.buttons[i], layout.buttons[i], state.focus == index,
                 state.armed == index, index == spec.default_button && state.focus == -1);
  }
}

}  // namespace mv::platform
