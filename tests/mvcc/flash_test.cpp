// Flash commands keep their state and answer; opening a movie shows that no player exists.
#include <gtest/gtest.h>

#include "compiled_game.h"
#include "core/engine.h"
#include "platform/headless/headless.h"

namespace mv::test {
namespace {

TEST(FlashCommands, KeepTheirStateAndReportTheMissingPlayer) {
  CompiledGame g;
  g.run.t.write_file("movie/intro.swf", "FWS");
  ASSERT_TRUE(g.compile(game("int frame = -1, width = -1, left = -1, playing = -1, user = -1\n",
                             "FLASH_GET frame=1, result=frame\n"
                             "FLASH_OPEN file=\"Movie/Intro.swf\", left=10, width=200, user=7\n"
                             "FLASH_OPEN width+=100, open=1, user=7\n"
                             "FLASH_GET width=1, result=width\n"
                             "FLASH_GET left=1, result=left\n"
                             "FLASH_GET playing=1, result=playing\n"
                             "FLASH_GET user=1, result=user\n"
                             "FLASH_CLOSE\n"
                             "FLASH_OPEN file=\"movie/none.swf\"\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(1);
  EXPECT_EQ(g.integer("frame"), 0);    // before any open
  EXPECT_EQ(g.integer("width"), 300);  // +100 on the width given before
  EXPECT_EQ(g.integer("left"), 10);
  EXPECT_EQ(g.integer("playing"), 0);
  EXPECT_EQ(g.integer("user"), 0);     // never loaded: no user value to answer
  ASSERT_EQ(g.run.t.dialogs->records.size(), 2u);  // the box, then the error dialog
  EXPECT_EQ(g.run.t.dialogs->records[0].kind, platform::DialogRecord::Kind::MessageBox);
  EXPECT_EQ(g.run.t.dialogs->records[0].text.substr(0, 7), "ATL.DLL");
  // The missing file is reported (104060, a built-in text) with its name.
  EXPECT_NE(g.run.engine.errors.message.find("movie\\none.swf"), std::string::npos);
  EXPECT_TRUE(g.run.engine.flags.halted);
}

}  // namespace
}  // namespace mv::test
