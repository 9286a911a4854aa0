// Games that use the message box, the input dialog, the clipboard, CSV files, the watch list and
// image sets, compiled with mvcc and run headless; dialogs are answered as the input script would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "compiled_game.h"
#include "core/engine.h"
#include "files/image_set_format.h"
#include "graphics/display_object.h"
#include "graphics/picture_fixtures.h"  // tests/graphics
#include "platform/headless/headless.h"
#include "ui/ui_state.h"

namespace mv::test {
namespace {

using platform::BoxAnswer;
using platform::DialogRecord;

TEST(DialogCommands, MessageBoxesAnswerAsTheButtonsSay) {
  CompiledGame g;
  // The first box sets both okcancel and yesnocancel. Its Cancel answers 3, the number it has
  // beside Yes and No, so yesnocancel decides the buttons. Beside OK alone the same answer is 2.
  ASSERT_TRUE(g.compile(game("int a, b, c, d\n",
                             "MESSAGE_BOX caption=\"Q\", text=\"Save?\", okcancel=1, "
                             "yesnocancel=1, result=a\n"
                             "MESSAGE_BOX caption=\"Q\", text=\"Quit?\", okcancel=1, result=b\n"
                             "MESSAGE_BOX caption=\"Q\", text=\"Again?\", yesno=1, button=2, result=c\n"
                             "MESSAGE_BOX caption=\"Q\", text=\"Hidden\", silent=1, result=d\n")))
      << g.messages();
  // The scripted answers: Cancel for the first box, Cancel for the second; the third keeps its
  // default button (No).
  g.run.t.dialogs->answers->boxes = {BoxAnswer::Cancel, BoxAnswer::Cancel};
  ASSERT_TRUE(g.start());
  g.run.run(2);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("a"), 3);  // Cancel beside Yes and No
  EXPECT_EQ(g.integer("b"), 2);  // Cancel beside OK
  EXPECT_EQ(g.integer("c"), 2);  // No, the default button
  EXPECT_EQ(g.integer("d"), 0);  // nothing shown, nothing stored
  // Four commands ran but only three boxes were shown: the silent one leaves no record and takes
  // no scripted answer.
  ASSERT_EQ(g.run.t.dialogs->records.size(), 3u);
  EXPECT_EQ(g.run.t.dialogs->records[0].text, "Save?");
  // The boxes of the script must not leave the engine believing that its own close confirmation is
  // still open.
  EXPECT_EQ(g.run.engine.ui->windows.close_confirmation_open, 0);
}

TEST(DialogCommands, TheInputDialogStoresTheTypedText) {
  CompiledGame g;
  // Both texts start as "none", so a result of "Jiro" can only come from the dialog's initial text
  // and not from an untouched variable. The second dialog has no result argument, which makes that
  // argument optional.
  ASSERT_TRUE(g.compile(game("int ok\ntext name = \"none\", other = \"none\"\n",
                             "MESSAGE_BOX caption=\"Name\", text=\"Your name?\", initial=\"Taro\", "
                             "dialog=1, input=name, result=ok\n"
                             "MESSAGE_BOX caption=\"Name\", text=\"Again?\", initial=\"Jiro\", "
                             "dialog=1, input=other\n")))
      << g.messages();
  g.run.t.dialogs->answers->inputs = {"\xE8\x8A\xB1\xE5\xAD\x90"};  // 花子 in UTF-8
  ASSERT_TRUE(g.start());
  g.run.run(2);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("ok"), 1);
  EXPECT_EQ(g.text("name"), "\x89\xD4\x8Eq");  // 花子 in code page 932
  EXPECT_EQ(g.text("other"), "Jiro");          // no scripted text: OK on the initial text
  ASSERT_EQ(g.run.t.dialogs->records.size(), 2u);
  EXPECT_EQ(g.run.t.dialogs->records[0].kind, DialogRecord::Kind::InputBox);
}

TEST(DialogCommands, ClipboardTextComesBackAsOneLine) {
  CompiledGame g;
  // A failed read ends the turn, but the next turn goes on after the CLIPBOARD_GET and does not
  // repeat it. Passes 1 to 3 each find the clipboard empty. The turn after the third sees passes
  // == 3, fills the clipboard, loops and reads the text in pass 4. Repeating the command would
  // leave passes at 1 and never reach the CLIPBOARD_SET.
  ASSERT_TRUE(g.compile(game("text got = \"old\"\nint passes\n",
                             "while got == \"old\" {\n"
                             "  passes += 1\n"
                             "  CLIPBOARD_GET get=1, result=got\n"
                             "  if passes == 3 {\n"
                             "    CLIPBOARD_SET set=1, text=\"one\\ntwo\\nthree\"\n"
                             "  }\n"
                             "}\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  // An empty clipboard ends the task's turn and leaves the variable; the task tries again.
  g.run.run(1);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.text("got"), "old");
  // Four more frames are enough, as the text arrives in the third of them. The loop ends once
  // `got` has changed, so the count stays at 4.
  g.run.run(4);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.text("got"), "onetwothree");
  EXPECT_EQ(g.integer("passes"), 4);
}

TEST(DialogCommands, ClipboardReadsOnlyItsFirst1024Bytes) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("text got\n", "CLIPBOARD_GET get=1, result=got\n"))) << g.messages();
  // The 1024th byte is a lead byte: its trail byte comes with it.
  g.run.engine.platform.clipboard->set_text(std::string(1023, 'a') + "\x82\xA0" + "tail");
  ASSERT_TRUE(g.start());
  g.run.run(1);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  // The result is 1025 bytes long: the limit gives way by one byte so that a two-byte character is
  // not cut in half, and "tail" is dropped.
  EXPECT_EQ(g.text("got"), std::string(1023, 'a') + "\x82\xA0");
}

TEST(DialogCommands, CsvFilesFillTextArrays) {
  CompiledGame g;
  // The initial values make untouched elements visible. "-" marks cells that were never written,
  // and -1 tells a stored count of 0 from a command that stored nothing. The script asks for
  // Data/List.csv while the file is data/list.csv, so the name must be matched without regard to
  // case.
  ASSERT_TRUE(g.compile(game("text cells[8] = \"-\"\nint n = -1, empty = -1\n",
                             "CSV_READ file=\"Data/List.csv\", result=cells\n"
                             "CSV_COUNT file=\"data/list.csv\", count=1, result=n\n"
                             "CSV_COUNT file=\"data/empty.csv\", count=1, result=empty\n")))
      << g.messages();
  g.run.t.write_file("data/list.csv", "a,b\r\nc\r\n");
  g.run.t.write_file("data/empty.csv", "");
  ASSERT_TRUE(g.start());
  g.run.run(1);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.text("cells", 0), "a");
  EXPECT_EQ(g.text("cells", 1), "b");
  EXPECT_EQ(g.text("cells", 2), "\r");
  EXPECT_EQ(g.text("cells", 3), "\r");
  // The file gives four cells, the number CSV_COUNT also reports, so the fifth element keeps its
  // initial value.
  EXPECT_EQ(g.text("cells", 4), "-");
  EXPECT_EQ(g.integer("n"), 4);
  EXPECT_EQ(g.integer("empty"), 0);
}

TEST(DialogCommands, TheWatchListKeepsDistinctElementsUpTo128) {
  CompiledGame g;
  // loop_counter starts at 1, so the loop offers grid[0] to grid[199]. With score in the first
  // place, 127 places are left for them.
  ASSERT_TRUE(g.compile(game("int score, grid[200]\n",
                             "WATCH_ADD variable=score, label=\"score\"\n"
                             "WATCH_ADD variable=score, label=\"again\"\n"
                             "repeat 200 {\n"
                             "  WATCH_ADD variable=grid[loop_counter - 1]\n"
                             "}\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(1);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  const WatchList& list = g.run.engine.ui->watches;
  // The 73 elements beyond the limit are dropped without an error, and the script runs on.
  ASSERT_EQ(list.entries.size(), kWatchLimit);
  EXPECT_EQ(list.entries[0].variable, g.number_of("score"));
  // Adding a variable a second time changes nothing: the first label stays, and the next entry is
  // already grid[0].
  EXPECT_EQ(list.entries[0].label, "score");
  EXPECT_EQ(list.entries[1].variable, g.number_of("grid"));
  EXPECT_EQ(list.entries[1].element, 0);
  EXPECT_EQ(list.entries.back().element, 126);
}

// Writes an image set of grey pictures of the given widths with the project's own tool.
std::string write_image_set(TestEngine& t, const std::vector<int>& widths) {
  // The output file comes first on the command line and the pictures follow in the order of
  // `widths`, so the position in `widths` is also the entry's index in the set.
  std::string command = MVIMGSET_PATH " " + (t.dir / "cg/faces.mis").string();
  for (size_t i = 0; i < widths.size(); i++) {
    const std::string name = "face" + std::to_string(i) + ".jpg";
    // One byte per pixel for four rows. The grey value rises by 40 per picture, so five pictures
    // reach 160 and stay within a byte.
    Bytes grey(static_cast<size_t>(widths[i] * 4), static_cast<uint8_t>(40 * i));
    Bytes jpeg = make_jpeg(widths[i], 4, 1, grey, 90);
    t.write_file(name, std::string(jpeg.begin(), jpeg.end()));
    command += " " + (t.dir / name).string();
  }
  // The folder has to exist before the tool runs, because its output file is placed there.
  std::filesystem::create_directories(t.dir / "cg");
  // Callers only test the result for being empty, which stands for a tool that failed.
  return std::system((command + " > /dev/null").c_str()) == 0 ? command : "";
}

TEST(DialogCommands, ImageSetsShowTheirClampedEntryInAnObject) {
  CompiledGame g;
  // IMAGE_SET_GET before any set is open must store 0 in place of the initial -1. The second
  // IMAGE_SET_SHOW names no file and takes its entry from the set that the first one opened. An
  // index outside the set is clamped to its ends, so with five entries 1000 becomes 4 and -3
  // becomes 0.
  ASSERT_TRUE(g.compile(game("int before = -1, count, w1, w2\n",
                             "IMAGE_SET_GET result=before, count=1\n"
                             "GRAPHIC_SET path=\"face\", file=\"cg/dot\", order=1\n"
                             "IMAGE_SET_SHOW path=\"face\", file=\"CG/Faces.mis\", index=1000\n"
                             "GRAPHIC_GET path=\"face\", width=1, result=w1\n"
                             "IMAGE_SET_SHOW path=\"face\", index=-3\n"
                             "GRAPHIC_GET path=\"face\", width=1, result=w2\n"
                             "IMAGE_SET_GET result=count, count=1\n"
                             "IMAGE_SET_FREE\n")))
      << g.messages();
  ASSERT_FALSE(write_image_set(g.run.t, {8, 16, 24, 32, 40}).empty());
  BmpSpec dot;
  // The object starts with a picture 2 pixels wide, a width that no entry has, so 40 and 8 can
  // only come from the image set. Its single row is 2 * 3 = 6 bytes.
  dot.width = 2;
  dot.height = 1;
  dot.rows = {Bytes(6, 0x80)};
  Bytes bmp = make_bmp(dot);
  g.run.t.write_file("cg/dot.bmp", std::string(bmp.begin(), bmp.end()));
  ASSERT_TRUE(g.start());
  g.run.run(1);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("before"), 0);
  EXPECT_EQ(g.integer("w1"), 40);  // entry 4: the object takes the picture's size
  EXPECT_EQ(g.integer("w2"), 8);   // entry 0
  EXPECT_EQ(g.integer("count"), 5);
}

TEST(DialogCommands, ImageSetsWhoseTablesLieAreRefused) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("", "IMAGE_SET_SHOW file=\"bad.mis\"\n"))) << g.messages();
  std::string bad(kImageSetMagic, 8);
  // The explicit lengths keep the zero bytes. Without them the string would end at the first one.
  bad += std::string("\x02\x00\x00\x00\x00\x00\x00\x00", 8);
  bad += std::string("\x20\x00\x00\x00\x30\x00\x00\x00\xFF\xFF\x00\x00\x04\x00\x00\x00", 16);
  g.run.t.write_file("bad.mis", bad);
  ASSERT_TRUE(g.start());
  g.run.run(1);
  // 104010 has a built-in text: "[bad.mis]ファイルを読み込めませんでした。"
  EXPECT_NE(g.run.engine.errors.message.find("[bad.mis]\x83t\x83@\x83" "C\x83\x8B"), std::string::npos);
  // A set that cannot be read stops the game. The message names only the file, and the exact
  // reason goes to the log.
  EXPECT_TRUE(g.run.engine.flags.halted);
  EXPECT_NE(g.run.t.read_file("info.txt").find("entry 0 lies outside the file"), std::string::npos)
      << g.run.t.read_file("info.txt");
}

}  // namespace
}  // namespace mv::test
