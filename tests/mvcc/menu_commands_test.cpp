// Games that build menus with MENU_SET, read them with MENU_GET, remove them with MENU_DELETE and
// pop them up with MENU_POPUP, compiled with mvcc and run headless; the menus built are read
// from the engine's tables.
#include <gtest/gtest.h>

#include <string>

#include "compiled_game.h"
#include "core/engine.h"
#include "platform/headless/headless.h"
#include "ui/menu_build.h"
#include "ui/ui_state.h"

namespace mv::test {
namespace {

// The table is handed out by reference into the engine that g holds, so it shows whatever the last
// run left there and must not be used after g is gone.
const MenuTable& popup_table(CompiledGame& g) {
  return g.run.engine.ui->menus.tables[kPopupTable];
}

// The script copies each property into a variable of its own with MENU_GET, and the test then
// reads the variables. The missing entry's variable starts at 7, so reading 0 afterwards shows
// that the command wrote an answer rather than leaving the variable alone.
TEST(MenuCommands, EntriesKeepWhatTheyAreGivenAndReadBack) {
  CompiledGame g;
  // The group "file/" is made first because a new entry is refused when the group in its path does
  // not exist.
  ASSERT_TRUE(g.compile(game(
      "int exists, visible, enabled, order, checked, command, first, missing = 7, group_order\n"
      "text caption = \"x\", absent = \"x\", group_caption = \"x\"\n",
      "MENU_SET path=\"file/\", caption=\"&File\", order=1\n"
      "MENU_SET path=\"file/open\", caption=\"&Open\\tCtrl+O\", order=10, command=101\n"
      "MENU_SET path=\"file/save\", caption=\"Save\", order=20, enabled=0, checked=1, "
      "command=102, visible=1\n"
      "MENU_GET result=exists, path=\"file/save\", exists=1\n"
      "MENU_GET result=visible, path=\"file/save\", visible=1\n"
      "MENU_GET result=enabled, path=\"file/save\", enabled=1\n"
      "MENU_GET result=order, path=\"file/save\", order=1\n"
      "MENU_GET result=checked, path=\"file/save\", checked=1\n"
      "MENU_GET result=command, path=\"file/save\", command=1\n"
      "MENU_GET result=first, path=\"file/save\", command=1, order=1, caption=1\n"
      "MENU_GET result=caption, path=\"file/open\", caption=1\n"
      "MENU_GET result=group_caption, path=\"file/\", caption=1\n"
      "MENU_GET result=group_order, path=\"file/\", order=1\n"
      "MENU_GET result=missing, path=\"file/none\", exists=1\n"
      "MENU_GET result=absent, path=\"edit/none\", caption=1\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(1);
  // An error halts the script and leaves the later variables at their starting values, so the
  // message is checked first to show the cause instead of a row of wrong numbers.
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("exists"), 1);
  EXPECT_EQ(g.integer("visible"), 1);
  EXPECT_EQ(g.integer("enabled"), 0);
  EXPECT_EQ(g.integer("order"), 20);
  EXPECT_EQ(g.integer("checked"), 1);
  EXPECT_EQ(g.integer("command"), 102);
  EXPECT_EQ(g.integer("first"), 20);  // the order key is read before the identifier
  // The caption is stored raw, with its ampersand and tab. Only building a popup splits the
  // ampersand off into a mnemonic.
  EXPECT_EQ(g.text("caption"), "&Open\tCtrl+O");
  EXPECT_EQ(g.text("group_caption"), "&File");
  EXPECT_EQ(g.integer("group_order"), 1);
  // Asking about an entry that is not there is answered with 0 and is no error.
  EXPECT_EQ(g.integer("missing"), 0);
  EXPECT_EQ(g.text("absent"), "");
}

// A compound assignment works on the key the entry already has, or on 1 for an entry it creates,
// and the result is then raised to at least 1. Entries a and b exist before their compound line,
// while c and d are created by it.
TEST(MenuCommands, SortKeysFollowTheAssignmentAndNeverFallBelowOne) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game(
      "int moved, multiplied, added, fresh, set_low\n",
      "MENU_SET path=\"a\", caption=\"A\", order=5\n"
      "MENU_SET path=\"a\", order-=100\n"
      "MENU_GET result=moved, path=\"a\", order=1\n"
      "MENU_SET path=\"b\", caption=\"B\", order=5\n"
      "MENU_SET path=\"b\", order*=0\n"
      "MENU_GET result=multiplied, path=\"b\", order=1\n"
      "MENU_SET path=\"c\", caption=\"C\", order+=4\n"
      "MENU_GET result=added, path=\"c\", order=1\n"
      "MENU_SET path=\"d\", caption=\"D\", order-=3\n"
      "MENU_GET result=fresh, path=\"d\", order=1\n"
      "MENU_SET path=\"e\", caption=\"E\", order=-5\n"
      "MENU_GET result=set_low, path=\"e\", order=1\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(1);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("moved"), 1);       // 5 - 100 reaches below 1
  EXPECT_EQ(g.integer("multiplied"), 1);  // 5 * 0
  EXPECT_EQ(g.integer("added"), 5);       // a new entry starts from 1
  EXPECT_EQ(g.integer("fresh"), 1);       // 1 - 3
  EXPECT_EQ(g.integer("set_low"), -5);    // a plain set is taken as it is
}

TEST(MenuCommands, ANewEntryNeedsItsCaptionThenItsKey) {
  struct Case {
    const char* line;
    int32_t code;
    const char* names;  // what the message must name
  };
  // The first line lacks the caption and the second the order. The third has both, so only its
  // unknown group can be the reason for the refusal.
  const Case cases[] = {
      {"MENU_SET path=\"file/open\", order=1\n", 100260, "file/open"},
      {"MENU_SET path=\"file/open\", caption=\"Open\"\n", 100240, "MENU_SET"},
      {"MENU_SET path=\"nowhere/open\", caption=\"Open\", order=1\n", 100230, "nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case needs a fresh game, since the refused command halts the script.
    CompiledGame g;
    // Making "file/" beforehand keeps the first two cases from failing on a missing group instead
    // of the missing property.
    ASSERT_TRUE(g.compile(game("", std::string("MENU_SET path=\"file/\", caption=\"F\", order=1\n") +
                                       c.line)))
        << g.messages();
    ASSERT_TRUE(g.start());
    g.run.run(1);
    EXPECT_TRUE(g.run.reported(c.code)) << g.run.engine.errors.message;
    EXPECT_NE(g.run.engine.errors.message.find(c.names), std::string::npos)
        << g.run.engine.errors.message;
    EXPECT_TRUE(g.run.engine.flags.halted);
  }
}

// Only the top group is named in the deletion, yet the group inside it and that group's entry must
// go too. The variables start at the opposite of what is expected, 7 for the deleted and 0 for the
// survivor, so each check depends on MENU_GET having written.
TEST(MenuCommands, DeletingAGroupTakesItsDescendants) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game(
      "int child = 7, grandchild = 7, sibling = 0\n",
      "MENU_SET path=\"file/\", caption=\"F\", order=1\n"
      "MENU_SET path=\"file/recent/\", caption=\"Recent\", order=1\n"
      "MENU_SET path=\"file/recent/one\", caption=\"One\", order=1\n"
      "MENU_SET path=\"edit\", caption=\"E\", order=2\n"
      "MENU_DELETE path=\"file/\"\n"
      "MENU_DELETE path=\"file/\"\n"  // already gone: ignored
      "MENU_DELETE path=\"none/deeper/x\"\n"
      "MENU_GET result=child, path=\"file/recent/\", exists=1\n"
      "MENU_GET result=grandchild, path=\"file/recent/one\", exists=1\n"
      "MENU_GET result=sibling, path=\"edit\", exists=1\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(1);
  // This also covers the repeated deletion and the one under groups that were never made: either
  // would leave a message here if it counted as an error.
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("child"), 0);
  EXPECT_EQ(g.integer("grandchild"), 0);
  EXPECT_EQ(g.integer("sibling"), 1);
}

// The script is run in two parts around its WAIT: first the popups that must do nothing, then the
// one that must build a menu.
TEST(MenuCommands, APopupLeavesOutInvisibleEntriesAndMakesSeparators) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game(
      "",
      "MENU_SET path=\"pop/\", caption=\"P\", order=1\n"
      "MENU_SET path=\"pop/hidden\", caption=\"Hidden\", order=1, visible=0, command=9\n"
      "MENU_SET path=\"pop/save\", caption=\"&Save\", order=2, command=5, checked=1\n"
      "MENU_SET path=\"pop/line\", caption=\"\", order=3\n"
      "MENU_SET path=\"pop/more/\", caption=\"More\", order=4\n"
      "MENU_SET path=\"pop/more/quit\", caption=\"Quit\", order=1, command=6, enabled=0\n"
      "MENU_SET path=\"pop/empty/\", caption=\"Empty\", order=5, command=8\n"
      "MENU_POPUP path=\"pop/\", show=2\n"
      "MENU_POPUP path=\"missing/\", show=1\n"
      "WAIT frames=1\n"
      "MENU_POPUP path=\"pop/\", show=1\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  // The cursor position is written straight into the window's record, and the popup request is
  // expected to carry the same 30, 40.
  g.run.engine.ui->windows.records[0].mouse_x = 30;
  g.run.engine.ui->windows.records[0].mouse_y = 40;
  g.run.run(1);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_TRUE(popup_table(g).menus.empty());  // only 1 asks, and only for a group that exists
  EXPECT_EQ(g.run.engine.ui->menus.request.kind, 0);
  g.run.run(2);
  const MenuTable& t = popup_table(g);
  // A submenu value is an index into this list: the holder's item points to 1, the popup, and
  // "More" points to 2. "Empty" gets no menu of its own.
  ASSERT_EQ(t.menus.size(), 3u);  // the holder bar, the popup, "More"
  ASSERT_EQ(t.menus[0].items.size(), 1u);
  EXPECT_EQ(t.menus[0].items[0].text, kPopupHolderCaption);
  EXPECT_EQ(t.menus[0].items[0].submenu, 1);
  const auto& items = t.menus[1].items;
  ASSERT_EQ(items.size(), 4u);  // the hidden entry is left out
  // "&Save" is split into the text to show and the letter S as its mnemonic.
  EXPECT_EQ(items[0].text, "Save");
  EXPECT_EQ(items[0].mnemonic, 'S');
  EXPECT_TRUE(items[0].checked);
  EXPECT_EQ(items[0].command, 5);
  EXPECT_TRUE(items[1].separator);
  // A separator is greyed as well as marked.
  EXPECT_TRUE(items[1].greyed);
  EXPECT_EQ(items[2].submenu, 2);
  EXPECT_EQ(items[3].submenu, -1);  // a group without children is a plain item
  EXPECT_EQ(items[3].command, 8);
  ASSERT_EQ(t.menus[2].items.size(), 1u);
  // enabled=0 in the script arrives in the built item as greyed.
  EXPECT_TRUE(t.menus[2].items[0].greyed);
  const MenuRequest& r = g.run.engine.ui->menus.request;
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.x, 30);
  EXPECT_EQ(r.y, 40);
}

// Each of the 300 passes adds a leaf and a subgroup to the current group, then moves down into
// that subgroup. That makes 300 groups with children, and with the holder bar the popup would want
// 301 menus, more than the table takes.
TEST(MenuCommands, DeepMenusLongCaptionsAndHugeIdentifiersAreBounded) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game(
      "text path = \"deep/\", long = \"\", read = \"\"\nint command\n",
      "MENU_SET path=path, caption=\"D\", order=1\n"
      "repeat 300 {\n"
      "  MENU_SET path=path + \"leaf\", caption=\"L\", order=2\n"
      "  path += \"g/\"\n"
      "  MENU_SET path=path, caption=\"G\", order=1\n"
      "}\n"
      "repeat 100 {\n"
      "  long += \"0123456789\"\n"
      "}\n"
      "MENU_SET path=\"big\", caption=long, order=1, command=0x7FFFFFFFFFFFFFFF\n"
      "MENU_GET result=read, path=\"big\", caption=1\n"
      "MENU_GET result=command, path=\"big\", command=1\n"
      "MENU_POPUP path=\"deep/\", show=1\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(1);
  // Neither the shortened caption nor the full table is reported as an error, so the script runs
  // to its end.
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  // The caption was built from 100 times 10 characters, and 260 of the 1000 are kept.
  EXPECT_EQ(g.text("read").size(), 260u);
  // The identifier keeps all 64 bits on its way through the menu entry; a narrower field would
  // change this value.
  EXPECT_EQ(g.integer("command"), INT64_MAX);
  const MenuTable& t = popup_table(g);
  EXPECT_EQ(t.menus.size(), kMenuTableSlots);  // building stopped when the table was full
}

}  // namespace
}  // namespace mv::test
