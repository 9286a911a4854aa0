// The message window revealing a message on its target over frames: the character timer, click
// waits, the advance and skip keys, pages, a full page and mode 0.
#include "graphics/message_step.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "graphics/display_fixture.h"
#include "graphics/graphics_state.h"
#include "graphics/message_window.h"
#include "graphics/text_start.h"
#include "graphics/text_state.h"
#include "script/task.h"
#include "ui/input.h"
#include "ui/ui_state.h"

namespace mv {
namespace {

constexpr const char* kGothic = MORVEL_TEST_FONT_GOTHIC;
constexpr int32_t kAdvanceKey = 13;  // VK_RETURN
constexpr int32_t kSkipKey = 17;     // VK_CONTROL

// あいうえおかきくけこ
const char* const kKana[] = {"\x82\xA0", "\x82\xA2", "\x82\xA4", "\x82\xA6", "\x82\xA8",
                             "\x82\xA9", "\x82\xAB", "\x82\xAD", "\x82\xAF", "\x82\xB1"};

// A display with one target sprite, the engine's message window and a task that waits on the
// message. Tests queue text with say() and code(), set keys with hold() and advance one frame at a
// chosen time with step_at(). The member order matters: engine refers into scene and w into
// engine, and members are initialised in the order they are declared.
struct MessageScene {
  test::DisplayScene scene{200, 200};
  Engine& engine = scene.engine;
  MessageWindow& w = *engine.message;
  TaskRecord task;
  Node* target = nullptr;

  explicit MessageScene(int32_t width = 100, int32_t height = 60) {
    // Without a font the constructor stops here and target stays null, so each test runs
    // REQUIRE_TEST_FONTS before it builds a scene.
    if (std::string(kGothic).empty()) {
      return;
    }
    engine.platform.font_files = {kGothic};
    start_text(engine);
    target = scene.sprite("msg", width, height, {0, 0, 0, 0}, 5);
    engine.graphics->message_target = target;
    // The window learns about keys through this callback. It reads the same input state that
    // hold() writes, so the tests control what the window sees.
    w.key_hold = [](Engine& e, int64_t key) { return key_number_hold(e.ui->input, key); };
    w.advance_keys[0] = kAdvanceKey;
    w.skip_keys[0] = kSkipKey;
    // The task starts out waiting; the tests read a drop to 0 as the message letting the script go
    // on.
    task.message_wait = 1;
  }
  // A failed ASSERT in this helper or in code() returns from the helper only; the test body
  // carries on with a shorter message.
  void say(int from, int count) {
    for (int i = from; i < from + count; i++) {
      ASSERT_TRUE(append_message_character(w, kKana[i]));
    }
  }
  void code(char c) { ASSERT_TRUE(append_message_control(w, c)); }
  // The value is the number of frames the key has been down: 0 is up, 1 is a fresh press, and more
  // means held since an earlier frame.
  void hold(int32_t key, int64_t frames) { engine.ui->input.keys[static_cast<size_t>(key)].hold = frames; }
  void step_at(uint32_t ms) {
    engine.frame_clock.frame_time = ms;
    message_step(engine, task);
  }
  // Counts the pixels of the target whose alpha, the fourth byte of each pixel, is not 0. A
  // cleared page therefore counts 0.
  int inked() const {
    const DisplayObject& o = *display_object(target);
    int n = 0;
    for (int32_t i = 0; i < o.width * o.height; i++) {
      n += o.pixels[static_cast<size_t>(i * 4 + 3)] != 0;
    }
    return n;
  }
};

// This has to be a macro, because GTEST_SKIP returns from the function it stands in, which must be
// the test itself.
#define REQUIRE_TEST_FONTS()                                                                \
  if (std::string(kGothic).empty()) {                                                       \
    GTEST_SKIP() << "the IPA fonts are not installed (scripts/install-deps installs them)"; \
  }

TEST(MessageStep, CharactersComeOutOnTheTimerAndTheTaskGoesOnWhenAllAreShown) {
  REQUIRE_TEST_FONTS();
  MessageScene m;
  m.w.char_delay = 100;
  m.say(0, 3);
  m.code('E');
  // Each character moves the pen by 24 and the next is due 100 ms later: the first shows at once
  // at 1000, the second at 1100 and not at 1050, the third by 1350. The 'E' behind it is reached
  // in that same step, so the wait drops to 0.
  const struct {
    uint32_t ms;
    int32_t pen_x;
    uint8_t wait;
  } frames[] = {{1000, 24, 1}, {1050, 24, 1}, {1100, 48, 1}, {1150, 48, 1}, {1350, 72, 0}};
  for (const auto& f : frames) {
    m.step_at(f.ms);
    EXPECT_EQ(m.w.pen_x, f.pen_x) << f.ms;
    EXPECT_EQ(m.task.message_wait, f.wait) << f.ms;
  }
  EXPECT_TRUE(m.w.stream.empty());  // cleared once complete
  EXPECT_GT(m.inked(), 100);
  EXPECT_EQ(display_object(m.target)->alpha_channel, 1);
}

TEST(MessageStep, AClickWaitHoldsUntilAnAdvanceKeyGoesDown) {
  REQUIRE_TEST_FONTS();
  MessageScene m;
  m.say(0, 1);
  m.code('C');
  m.say(1, 1);
  m.code('E');
  m.step_at(0);
  EXPECT_EQ(m.w.waiting, 1);
  m.hold(kAdvanceKey, 2);  // held since the last frame: not a press
  m.step_at(16);
  EXPECT_EQ(m.w.waiting, 1);
  EXPECT_EQ(m.w.pen_x, 24);
  m.hold(kAdvanceKey, 1);
  m.step_at(32);
  EXPECT_EQ(m.w.waiting, 0);
  m.hold(kAdvanceKey, 0);
  // The press at 32 only had to end the wait; the second character and the 'E' are checked one
  // step later, with the key up again.
  m.step_at(48);
  EXPECT_EQ(m.w.pen_x, 48);
  EXPECT_EQ(m.task.message_wait, 0);
}

TEST(MessageStep, AHeldSkipKeyShowsEveryPageInAFrameAndPassesClickWaits) {
  REQUIRE_TEST_FONTS();
  MessageScene m;
  m.w.char_delay = 1000;
  m.say(0, 3);
  m.code('C');
  m.code('P');
  m.say(3, 2);
  m.code('C');
  m.code('E');
  // A hold of 5 is no fresh press, yet it works here: the skip key counts for as long as it is
  // down, unlike the advance key.
  m.hold(kSkipKey, 5);
  m.step_at(0);
  EXPECT_EQ(m.w.pen_x, 72);  // all three at once despite the delay
  EXPECT_EQ(m.w.waiting, 0);
  m.step_at(16);
  EXPECT_EQ(m.w.pen_x, 48);  // the new page, its two characters
  m.step_at(32);
  EXPECT_EQ(m.task.message_wait, 0);
}

TEST(MessageStep, CharactersPastAFullPageAreDroppedWithoutAnError) {
  REQUIRE_TEST_FONTS();
  MessageScene m(100, 60);  // three characters a line, two lines
  m.say(0, 10);
  m.code('C');
  m.code('E');
  m.hold(kSkipKey, 0);
  // This shows the characters without the timer but, unlike a held skip key, still stops at the
  // 'C', hence waiting is 1 below.
  m.w.fast_forward = 1;
  m.step_at(0);
  EXPECT_EQ(m.w.waiting, 1);
  // The count is in bytes: six characters of two bytes make 12, and the other four of the ten are
  // gone.
  EXPECT_EQ(m.w.characters.size(), 12u);  // six double-byte characters kept
  EXPECT_EQ(m.w.pen_y, 48);  // the new line that found the page full
  EXPECT_TRUE(m.engine.errors.message.empty()) << m.engine.errors.message;
}

TEST(MessageStep, NewLinesAndPagesMoveThePenAndAPageClearsTheTarget) {
  REQUIRE_TEST_FONTS();
  MessageScene m(150, 150);
  m.w.fast_forward = 1;
  m.say(0, 2);
  m.code('R');
  m.say(2, 1);
  m.code('C');
  m.step_at(0);
  EXPECT_EQ(m.w.pen_x, 24);
  EXPECT_EQ(m.w.pen_y, 24);
  EXPECT_GT(m.inked(), 0);
  // Both codes are added while the window waits at the click, so the press has to end that wait
  // before the page can be cleared.
  m.code('p');
  m.code('E');
  m.hold(kAdvanceKey, 1);
  m.step_at(16);
  m.hold(kAdvanceKey, 0);
  m.step_at(32);
  EXPECT_EQ(m.w.pen_x, 0);
  EXPECT_EQ(m.w.pen_y, 0);
  EXPECT_EQ(m.inked(), 0);
  EXPECT_EQ(m.task.message_wait, 0);
}

TEST(MessageStep, ModeZeroDiscardsTheMessageAndTheTaskGoesOnAtOnce) {
  REQUIRE_TEST_FONTS();
  MessageScene m;
  m.w.mode = 0;
  m.say(0, 3);
  m.code('E');
  m.w.reset_pending = 1;  // as MESSAGE_END leaves it in mode 0
  m.step_at(0);
  EXPECT_EQ(m.task.message_wait, 0);
  EXPECT_TRUE(m.w.characters.empty());
  EXPECT_EQ(m.inked(), 0);
}

TEST(MessageStep, AnUnknownCodeIsReported) {
  REQUIRE_TEST_FONTS();
  MessageScene m;
  // The code goes straight into the stream instead of through append_message_control, so a style
  // entry is added by hand to go with it.
  m.w.stream += 'Z';
  m.w.styles.push_back(m.w.current_style(0));
  m.step_at(0);
  EXPECT_TRUE(m.engine.flags.halted);
  EXPECT_FALSE(m.engine.errors.message.empty());
}

TEST(MessageStep, UnsetKeysAreNeverPressed) {
  REQUIRE_TEST_FONTS();
  MessageScene m;
  m.w.advance_keys[0] = MessageWindow::kNoKey;
  m.w.skip_keys[0] = MessageWindow::kNoKey;
  m.say(0, 1);
  m.code('C');
  m.code('E');
  // Every key reads as freshly pressed, so the click wait can last through the second step only if
  // kNoKey matches none of them.
  for (auto& k : m.engine.ui->input.keys) {
    k.hold = 1;
  }
  m.step_at(0);
  m.step_at(16);
  EXPECT_EQ(m.w.waiting, 1);
}

}  // namespace
}  // namespace mv
