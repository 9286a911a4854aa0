// A long story runs through the message window: far more text than one message holds, each
// message drawn, completed and cleared before the next.
#include <gtest/gtest.h>

#include <string>

#include "compiled_game.h"
#include "core/engine.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "graphics/message_window.h"
#include "graphics/text_start.h"
#include "graphics/text_state.h"

namespace mv::test {
namespace {

TEST(MessageStory, SixtyKilobytesOfMessagesRunThrough) {
  if (std::string(MORVEL_TEST_FONT_GOTHIC).empty()) {
    GTEST_SKIP() << "the IPA fonts are not installed";
  }
  std::string body =
      "GRAPHIC_SET path=\"msg\", file=\"\", width=600, height=100, order=1, visible=1\n"
      "MESSAGE_SET path=\"msg\", delay=0, end_page=1\n";
  for (int i = 0; i < 1000; i++) {
    body += "第" + std::to_string(i) + "行：むかしむかし、ある所に。Once upon a time.\n\n";
  }
  body += "done = 1\n";
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("int done\n", body))) << g.messages();
  ASSERT_TRUE(g.start()) << g.run.engine.errors.message;
  g.run.engine.platform.font_files = {MORVEL_TEST_FONT_GOTHIC};
  start_text(g.run.engine);
  g.run.run(2100);
  EXPECT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("done"), 1);
  EXPECT_TRUE(g.run.engine.message->characters.empty());
  EXPECT_GT(g.run.engine.text->cache.renders, 30u);  // the story was drawn, not dropped
}

// MESSAGE_SET reset=1 drops the message and its page: the next one starts at the top left of a
// clean page instead of where the pen stood ("Have a nice t" and then "夜まで" on its line).
TEST(MessageStory, AResetStartsTheNextMessageAtTheTopLeftOfACleanPage) {
  if (std::string(MORVEL_TEST_FONT_GOTHIC).empty()) {
    GTEST_SKIP() << "the IPA fonts are not installed";
  }
  const std::string body =
      "GRAPHIC_SET path=\"msg\", file=\"\", width=400, height=100, order=1, visible=1\n"
      "MESSAGE_SET path=\"msg\", delay=0\n"
      "TEXT_STYLE_SET size=24, line=24, top_colour=0xFFFFFF\n"
      "Have a nice t\n"
      "MESSAGE_GET x=1, result=before\n"
      "MESSAGE_SET reset=1\n"
      "MESSAGE_GET x=1, result=reset_x\n"
      "MESSAGE_GET y=1, result=reset_y\n"
      "夜まで\n"
      "MESSAGE_GET x=1, result=after_x\n"
      "MESSAGE_GET y=1, result=after_y\n"
      "done = 1\n";
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("int before\nint reset_x\nint reset_y\nint after_x\nint after_y\n"
                             "int done\n",
                             body)))
      << g.messages();
  ASSERT_TRUE(g.start()) << g.run.engine.errors.message;
  g.run.engine.platform.font_files = {MORVEL_TEST_FONT_GOTHIC};
  start_text(g.run.engine);
  g.run.run(10);
  ASSERT_EQ(g.integer("done"), 1) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("before"), 13 * 12);  // thirteen half-width characters on a fixed face
  EXPECT_EQ(g.integer("reset_x"), 0);
  EXPECT_EQ(g.integer("reset_y"), 0);
  EXPECT_EQ(g.integer("after_x"), 3 * 24);
  EXPECT_EQ(g.integer("after_y"), 0);
  // Right of 夜まで nothing is left of the first message.
  Node* msg = nullptr;
  std::string path;
  ASSERT_EQ(find_display_node(g.run.engine, "msg", msg, path), 0);
  const DisplayObject& o = *display_object(msg);
  int inked_left = 0;
  for (int32_t y = 0; y < 24; y++) {
    for (int32_t x = 0; x < o.width; x++) {
      const uint8_t alpha = o.pixels[(static_cast<size_t>(y) * static_cast<size_t>(o.width) +
                                      static_cast<size_t>(x)) * 4 + 3];
      if (x >= 3 * 24) {
        ASSERT_EQ(alpha, 0) << x << "," << y;
      } else {
        inked_left += alpha != 0;
      }
    }
  }
  EXPECT_GT(inked_left, 50);
}

}  // namespace
}  // namespace mv::test
