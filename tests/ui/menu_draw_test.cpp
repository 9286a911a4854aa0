// The menus drawn over a window's frame with a real font: captions keep the descenders and
// underscores that the font draws below its cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text_start.h"
#include "ui/menu_draw.h"
#include "ui/menu_state.h"
#include "ui/ui_state.h"
#include "ui_fixture.h"

namespace mv {
namespace {

// The lowest row of the bar with ink (any dark pixel on the white bar), -1 without any.
int lowest_ink_row(const platform::FrameView& v) {
  int lowest = -1;
  for (int y = 0; y < kMenuBarHeight; y++) {
    for (int x = 0; x < v.width; x++) {
      const uint8_t* p = v.pixels + y * v.stride + x * 4;
      if (p[0] < 160 && p[1] < 160 && p[2] < 160) lowest = y;
    }
  }
  return lowest;
}

// IPA P Gothic draws g, j, p, q, y and the underscore below the cell of the menu font size
// (down to its Windows descent): those rows are drawn too, under the letters of "AB".
TEST(MenuDraw, DescendersAndUnderscoresBelowTheCellAreDrawn) {
  const std::string pgothic = MORVEL_TEST_FONT_PGOTHIC;
  if (pgothic.empty()) GTEST_SKIP() << "the IPA fonts are not installed (scripts/install-deps)";
  int lowest[2] = {};
  const char* captions[2] = {"AB", "gjpqy_"};
  for (int i = 0; i < 2; i++) {
    test::UiFixture f(320, 240);
    f.engine.platform.font_files = {pgothic};
    start_text(f.engine);
    MenuState& m = f.engine.ui->menus;
    m.tables[kBarTable].menus.resize(1);
    m.tables[kBarTable].menus[0].items = {item_from_caption(captions[i])};
    m.bar_window = 0;
    m.bar_items = lay_out_bar(m.tables[kBarTable].menus[0], menu_text_measure(f.engine));
    std::vector<uint8_t> black(320 * 240 * 4, 0);
    const platform::FrameView frame{black.data(), 320, 240, 320 * 4};
    const platform::FrameView shown = frame_with_menus(f.engine, 0, frame);
    ASSERT_NE(shown.pixels, frame.pixels) << "no bar drawn";
    lowest[i] = lowest_ink_row(shown);
    ASSERT_GE(lowest[i], 0) << captions[i];
    EXPECT_LT(lowest[i], kMenuBarHeight - 1) << "text on the bar's bottom line";
  }
  // A 12-pixel face's descenders go two rows or more below the baseline.
  EXPECT_GE(lowest[1], lowest[0] + 2) << "AB ends on row " << lowest[0] << ", gjpqy_ on row "
                                       << lowest[1];
}

}  // namespace
}  // namespace mv
