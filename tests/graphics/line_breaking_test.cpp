// Where a message's next character goes, by the Japanese line-breaking rules.
#include "graphics/line_breaking.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

// Two-byte Shift-JIS codes, with the lead byte in the high half. A single-byte character is passed
// as its plain value, like 'a' in the table.
constexpr uint16_t kA = 0x82A0;        // あ
constexpr uint16_t kMaru = 0x8142;     // 。
constexpr uint16_t kSmallTsu = 0x82C1; // っ
constexpr uint16_t kOpen = 0x8175;     // 「
constexpr uint16_t kBang = 0x8149;     // ！
constexpr uint16_t kQuery = 0x8148;    // ？

// Each row pins one side of a limit. At pen_x 160, p is 162: one cell ends at 186 and fits, a
// second would end at 210 and does not. At 110, four cells reach 112 + 96 = 208, past 200; at 80
// they reach 178. Downwards, 74 + 24 + 2 = 100 already counts as full, while 73 gives 99 and fits.
TEST(LineBreaking, TheRulesAtTheRightEdgeAndTheBottom) {
  // A picture 200 wide and 100 high, size 24, line 24; p = pen_x + 2.
  const struct {
    const char* what;
    uint16_t code, next;
    int32_t pen_x, pen_y;
    BreakAction action;
    int32_t new_x, new_y;
  } cases[] = {
      {"room for four more", kA, 0, 0, 0, BreakAction::draw, 0, 0},
      {"past the edge: a new line", kA, 0, 180, 0, BreakAction::draw, 0, 24},
      {"the last cell: a plain character moves on", kA, 0, 160, 0, BreakAction::draw, 0, 24},
      {"the last cell: 。 stays", kMaru, 0, 160, 0, BreakAction::draw, 160, 0},
      {"the last cell: small っ stays", kSmallTsu, 0, 160, 0, BreakAction::draw, 160, 0},
      {"the last cell: a single-byte character moves on", 'a', 0, 160, 0, BreakAction::draw, 0, 24},
      {"「 within four cells of the edge starts a new line", kOpen, 0, 110, 0, BreakAction::draw, 0, 24},
      {"「 further away stays", kOpen, 0, 80, 0, BreakAction::draw, 80, 0},
      {"！？ near the edge is drawn together", kBang, kQuery, 110, 0, BreakAction::draw_pair, 110, 0},
      {"！ alone near the edge is drawn", kBang, kA, 110, 0, BreakAction::draw, 110, 0},
      {"the page is full", kA, 0, 0, 74, BreakAction::page_full, 0, 74},
      {"a new line onto a full page", kA, 0, 180, 50, BreakAction::page_full, 0, 74},
      {"the last line that fits", kA, 0, 180, 49, BreakAction::draw, 0, 73},
  };
  for (const auto& c : cases) {
    LineBreakInput in{c.code, c.next, 24, 24, 24, 200, 100};
    // break_line moves the pen through these references, so it gets copies. A full page still
    // reports the moved pen, as in the row that goes from 180, 50 to 0, 74.
    int32_t x = c.pen_x, y = c.pen_y;
    EXPECT_EQ(break_line(in, x, y), c.action) << c.what;
    EXPECT_EQ(x, c.new_x) << c.what;
    EXPECT_EQ(y, c.new_y) << c.what;
  }
}

TEST(LineBreaking, TheNextItemsLineSizeDecidesWhetherThePageIsFull) {
  LineBreakInput in{kA, 0, 24, 24, 40, 200, 100};
  int32_t x = 0, y = 58;  // 58 + 40 + 2 reaches 100
  EXPECT_EQ(break_line(in, x, y), BreakAction::page_full);
  // With 24 the sum is 58 + 24 + 2 = 84, below 100, so the same pen position now has room.
  in.next_line_size = 24;
  EXPECT_EQ(break_line(in, x, y), BreakAction::draw);
}

}  // namespace
}  // namespace mv
