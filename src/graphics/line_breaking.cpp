/*
 * Decides from sizes and character codes alone and draws nothing. break_line tests the page first,
 * then how many cells are left on the line; a character that must move goes through new_line,
 * which tests the page again at the new position.
 */
#include "graphics/line_breaking.h"

#include <algorithm>
#include <array>

namespace mv {

namespace {

constexpr uint16_t kExclamation = 0x8149;  // ！
constexpr uint16_t kQuestion = 0x8148;     // ？

// 「 『 （
constexpr std::array<uint16_t, 3> kOpening = {0x8175, 0x8177, 0x8169};

// ぁぃぅぇぉゃゅょっ ァィゥェォャュョッ 。、」』）
constexpr std::array<uint16_t, 23> kHanging = {
    0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82E1, 0x82E3, 0x82E5, 0x82C1, 0x8340, 0x8342, 0x8344,
    0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x8142, 0x8141, 0x8176, 0x8178, 0x816A};

bool wide(uint16_t code) { return code > 0xFF; }

template <size_t N>
bool one_of(const std::array<uint16_t, N>& set, uint16_t code) {
  return std::find(set.begin(), set.end(), code) != set.end();
}

bool page_full(const LineBreakInput& in, int32_t pen_y) {
  // With height 100 and next line size 24, pen_y 73 still fits and 74 is full.
  return static_cast<int64_t>(pen_y) + in.next_line_size + 2 >= in.height;
}

BreakAction new_line(const LineBreakInput& in, int32_t& pen_x, int32_t& pen_y) {
  pen_x = 0;
  pen_y += in.line_size;
  return page_full(in, pen_y) ? BreakAction::page_full : BreakAction::draw;
}

}  // namespace

BreakAction break_line(const LineBreakInput& in, int32_t& pen_x, int32_t& pen_y) {
  if (page_full(in, pen_y)) {
    return BreakAction::page_full;
  }
  const int64_t p = static_cast<int64_t>(pen_x) + 2;
  const int64_t z = in.size;
  // With width 200 and size 24, pen_x from 174 starts a new line, 150 to 173 is the last cell, 102
  // to 149 checks brackets and the pair, and anything below is simply drawn.
  if (p + z >= in.width) {
    return new_line(in, pen_x, pen_y);
  }
  if (p + 2 * z < in.width) {
    if (p + 4 * z < in.width || !wide(in.code)) {
      return BreakAction::draw;
    }
    if (in.code == kExclamation && in.next_code == kQuestion) {
      return BreakAction::draw_pair;
    }
    return one_of(kOpening, in.code) ? new_line(in, pen_x, pen_y) : BreakAction::draw;
  }
  // One-byte characters do not hang; in the last cell they move down.
  return wide(in.code) && one_of(kHanging, in.code) ? BreakAction::draw
                                                    : new_line(in, pen_x, pen_y);
}

}  // namespace mv
