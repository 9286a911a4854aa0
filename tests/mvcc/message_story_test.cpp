// A long story runs through the message window: far more text than one message holds, each
// message drawn, completed and cleared before the next.
#include <gtest/gtest.h>

#include <string>

#include "compiled_game.h"
#include "core/engine.h"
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

}  // namespace
}  // namespace mv::test
