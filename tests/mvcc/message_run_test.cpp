// Message lines run on the engine's own message commands: the text reaches the message window
// and the task goes on once the message is complete.
#include <gtest/gtest.h>

#include "compiled_game.h"
#include "core/engine.h"
#include "graphics/message_window.h"

namespace mv::test {
namespace {

TEST(MessageRun, MessageLinesReachTheWindowAndTheTaskGoesOn) {
  CompiledGame g;
  ASSERT_TRUE(g.compile_and_run(game("int after\n", "こんにちは[n]world\nafter = 1\n"), 3))
      << g.messages() << g.run.engine.errors.message;
  const MessageWindow& w = *g.run.engine.message;
  // こんにちは in code page 932, then the new line, then "world"
  EXPECT_NE(w.characters.find("\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD"), std::string::npos);
  EXPECT_NE(w.characters.find("world"), std::string::npos);
  EXPECT_NE(w.stream.find('E'), std::string::npos);
  EXPECT_EQ(g.integer("after"), 1);
  EXPECT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
}

}  // namespace
}  // namespace mv::test
