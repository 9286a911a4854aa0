// TEXT_STYLE_SET, TEXT_STYLE_GET and MESSAGE_GET on a game with the two IPA Gothic faces.
#include <gtest/gtest.h>

#include "catalog/command_catalog.h"
#include "core/engine.h"
#include "graphics/message_window.h"
#include "graphics/text_start.h"
#include "graphics/text_state.h"
#include "support/game_harness.h"

namespace mv {
namespace {

using namespace test::prog;
using test::GameProgram;
using test::GameRun;

constexpr const char* kGothic = MORVEL_TEST_FONT_GOTHIC;
constexpr const char* kPGothic = MORVEL_TEST_FONT_PGOTHIC;
// These numbers must match the declarations made in program(), where kN is an array of 8 and kT a
// single text.
constexpr uint16_t kN = 1000;  // integer results
constexpr uint16_t kT = 1001;  // text results

namespace set = text_style_set_arg;
namespace get = text_style_get_arg;

// Wraps the commands in a one-script game that starts at SYSTEM_START. The wait at the end keeps
// the script from running off its end while a test runs its single frame.
GameProgram program(std::vector<build::CommandRecord> s) {
  GameProgram p;
  s.push_back(wait_frames(100));
  p.scripts.push_back(std::move(s));
  p.labels.push_back({"SYSTEM_START", 0, 0, 0, 0});
  p.declarations = {{1, 0, kN, 1, {8}, 0, 0, {}}, {1, 0, kT, 3, {}, 0, 0, {}}};
  return p;
}

build::CommandRecord style_set(std::vector<build::ArgumentRecord> a) { return command(21, a); }
// Takes the arguments by value so that the result can be appended to them. The index picks an
// element of kN and is ignored for kT.
build::CommandRecord style_get(uint16_t target, int64_t index, std::vector<build::ArgumentRecord> a) {
  a.push_back(arg(get::result, target == kT ? variable(kT) : element(target, number(index))));
  return command(22, a);
}

struct StyleRun {
  GameRun run;
  bool start(std::vector<build::CommandRecord> s) {
    if (std::string(kGothic).empty() || std::string(kPGothic).empty()) {
      return false;
    }
    // The order sets the numbers: scripts call the fixed-pitch face 1 and the proportional one 2,
    // while current_font counts them from 0. The list has to be filled in before start_text.
    run.engine.platform.font_files = {kGothic, kPGothic};
    if (!run.start(program(std::move(s)))) {
      return false;
    }
    // Comes before the first frame, because the commands under test run in that frame and need the
    // text state.
    start_text(run.engine);
    return run.run(1);
  }
};

// Variadic because the command lists hold commas inside braces, which the preprocessor takes as
// argument separators. The skip has to stand in the test body to leave the test.
#define START_OR_SKIP(r, ...)                                                          \
  if (std::string(kGothic).empty()) GTEST_SKIP() << "the IPA fonts are not installed"; \
  ASSERT_TRUE((r).start(__VA_ARGS__)) << (r).run.engine.errors.message

TEST(TextStyle, SetsTheStyleWithOperatorsAndReadsItBack) {
  StyleRun r;
  START_OR_SKIP(r, {
      style_set({arg(set::font, number(2)), arg(set::top_colour, number(0x123456)),
                 arg(set::size, number(20)), arg(set::line, number(250), 1, 1),
                 arg(set::bold, number(1)), arg(set::smooth, number(0))}),
      style_get(kN, 0, {arg(get::size, number(1))}),
      style_get(kN, 1, {arg(get::line, number(1))}),
      style_get(kN, 2, {arg(get::fonts, number(1))}),
      style_get(kN, 3, {arg(get::advance, number(1)), arg(get::text, text("\x82\xA0"), 3)}),
      style_get(kN, 4, {arg(get::foreign, number(1))}),
      style_get(kT, 0, {arg(get::face, number(1)), arg(get::font, number(1))}),
      style_get(kN, 5, {arg(get::smooth, number(1)), arg(get::size, number(1))}),
  });
  const MessageWindow& w = *r.run.engine.message;
  // The script's font number 2 is index 1.
  EXPECT_EQ(r.run.engine.text->current_font, 1);
  EXPECT_EQ(w.top_colour, 0x123456);
  EXPECT_EQ(w.line_size, 256);  // 24 + 250, clamped
  EXPECT_EQ(w.bold, 1);
  EXPECT_EQ(r.run.integer(kN, 0), 20);
  EXPECT_EQ(r.run.integer(kN, 1), 256);
  EXPECT_EQ(r.run.integer(kN, 2), 2);
  // あ on the proportional face, sharp: its ink ends in column 15 at 18 pixels per em, the size
  // whose Windows cell fits 20 rows.
  EXPECT_EQ(r.run.integer(kN, 3), 19);
  EXPECT_EQ(r.run.integer(kN, 4), 0);
  // The font argument chooses whose name is read: this is face 1, although the script has made
  // face 2 current.
  EXPECT_EQ(r.run.text(kT), "IPA\x83\x53\x83\x56\x83\x62\x83\x4E");  // IPAゴシック
  EXPECT_EQ(r.run.integer(kN, 5), 0);  // smooth comes before size
}

TEST(TextStyle, FontNumbersFromOneToTheCount) {
  const struct {
    int64_t number;
    int32_t error;
    int32_t font;
  } cases[] = {{2, 0, 1}, {1, 0, 0}, {0, 101010, 0}, {3, 101240, 0}};
  for (const auto& c : cases) {
    StyleRun r;
    if (std::string(kGothic).empty()) GTEST_SKIP() << "the IPA fonts are not installed";
    // The result is not asserted, since two of the cases are meant to stop with an error.
    r.start({style_set({arg(set::font, number(c.number))})});
    if (c.error != 0) {
      EXPECT_TRUE(r.run.reported(c.error)) << c.number << ": " << r.run.engine.errors.message;
    } else {
      EXPECT_TRUE(r.run.engine.errors.message.empty()) << r.run.engine.errors.message;
    }
    // Both refused numbers leave the font at its starting index of 0. Number 0 and a number past
    // the count are reported with different errors.
    EXPECT_EQ(r.run.engine.text->current_font, c.font) << c.number;
  }
}

TEST(TextStyle, FaceNamesSelectExactlyAndUnknownNamesChangeNothing) {
  StyleRun r;
  START_OR_SKIP(r, {
      style_set({arg(set::face, text("IPA P\x83\x53\x83\x56\x83\x62\x83\x4E"), 3)}),
      style_get(kN, 0, {arg(get::font, number(0)), arg(get::zero, number(1))}),
      style_set({arg(set::face, text("Nothing Like It"), 3)}),
  });
  // The unknown name is set last, so index 1 shows that it neither changed the face nor put back
  // the first one.
  EXPECT_EQ(r.run.engine.text->current_font, 1);
  EXPECT_EQ(r.run.integer(kN, 0), 0);
}

TEST(TextStyle, WindowsFaceNamesTakeAStandInOfTheirPitch) {
  StyleRun r;
  START_OR_SKIP(r, {
      // ＭＳ Ｐゴシック, then the width of i on it; ＭＳ ゴシック, then the same width
      style_set({arg(set::face,
                     text("\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E"),
                     3)}),
      style_get(kN, 0, {arg(get::advance, number(1)), arg(get::text, text("i"), 3)}),
      style_get(kT, 0, {arg(get::face, number(1))}),
      style_set({arg(set::face, text("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E"),
                     3)}),
      style_get(kN, 1, {arg(get::advance, number(1)), arg(get::text, text("i"), 3)}),
  });
  EXPECT_EQ(r.run.text(kT), "IPA P\x83\x53\x83\x56\x83\x62\x83\x4E");  // IPA Pゴシック
  EXPECT_LT(r.run.integer(kN, 0), 12);  // proportional: narrower than half the cell
  EXPECT_EQ(r.run.integer(kN, 1), 12);  // fixed: half the 24-pixel cell
  // The fixed-pitch name was set last, so the first face is current again.
  EXPECT_EQ(r.run.engine.text->current_font, 0);
}

TEST(TextStyle, TheDefaultFontIsMsGothicOrItsInstalledStandIn) {
  // No font files are listed here, so the outcome depends on the machine, and the test skips when
  // find_font returns a negative index.
  test::TestEngine t;
  start_text(t.engine);  // the installed fonts
  const TextState& text = *t.engine.text;
  ASSERT_NE(text.fonts, nullptr);
  const int32_t gothic = find_font(text, "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
  if (gothic < 0) GTEST_SKIP() << "no Japanese font installed";
  EXPECT_EQ(text.current_font, gothic);
  EXPECT_EQ(text.fonts->faces()[static_cast<size_t>(gothic)].other_script, 0);
}

TEST(MessageGet, TheFirstGivenSelectorIsStored) {
  StyleRun r;
  START_OR_SKIP(r, {
      command(79, {arg(message_set_arg::mode, number(0)), arg(message_set_arg::end_page, number(7))}),
      command(80, {arg(message_get_arg::end_page, number(1)), arg(message_get_arg::mode, number(1)),
                   arg(message_get_arg::result, element(kN, number(0)))}),
      command(80, {arg(message_get_arg::end_page, number(1)),
                   arg(message_get_arg::result, element(kN, number(1)))}),
      command(80, {arg(message_get_arg::result, element(kN, number(2)))}),
  });
  // Both selectors were given, with end_page first, yet the value is that of mode. The order among
  // selectors is fixed and does not follow the argument list.
  EXPECT_EQ(r.run.integer(kN, 0), 0);  // mode
  // Reading end_page alone gives 7, which proves that the 0 above came from mode and not from an
  // unset page.
  EXPECT_EQ(r.run.integer(kN, 1), 7);
  EXPECT_EQ(r.run.integer(kN, 2), 0);  // no selector: nothing stored
}

TEST(MessageQueues, SystemVariablesReadAndWriteTheWindowsQueues) {
  StyleRun r;
  START_OR_SKIP(r, {
      command(85, {arg(message_print_arg::value, text("ab"), 3)}),
      assign(variable(kT), variable(66)),
      assign(variable(67), text("1RC")),
  });
  EXPECT_EQ(r.run.text(kT), "ab");
  const MessageWindow& w = *r.run.engine.message;
  // The assignment replaces the queue: nothing the print command had put there remains in front of
  // the new text.
  EXPECT_EQ(w.stream, "1RC");
  // The styles are resized along with the stream, one for each of its three items.
  EXPECT_EQ(w.styles.size(), 3u);
}

TEST(MessageQueues, ItemsPastTheLimitAreRefusedWithNothingHalfAdded) {
  const struct {
    const char* what;
    build::CommandRecord command;
  } cases[] = {
      {"MESSAGE_SET newline", command(79, {arg(message_set_arg::newline, number(1))})},
      {"MESSAGE_PRINT", command(85, {arg(message_print_arg::value, text("ab"), 3)})},
  };
  for (const auto& c : cases) {
    // Uses GameRun directly, as the queue limit does not depend on fonts, so this test runs even
    // where they are not installed.
    GameRun run;
    ASSERT_TRUE(run.start(program({c.command})));
    MessageWindow& w = *run.engine.message;
    // Fills the queue before the first frame, so the command under test finds no room. The
    // assertion also ends the loop if an item is refused below the limit, which would otherwise
    // never finish.
    while (w.stream.size() < MessageWindow::kItemLimit) {
      ASSERT_TRUE(append_message_control(w, 'E'));
    }
    run.run(1);
    EXPECT_TRUE(run.reported(102000)) << c.what << ": " << run.engine.errors.message;
    EXPECT_EQ(w.stream.size(), MessageWindow::kItemLimit) << c.what;
    // Matters for the print case: its text must not stay in characters when the stream had no room
    // for the matching items.
    EXPECT_TRUE(w.characters.empty()) << c.what;
  }
}

}  // namespace
}  // namespace mv
