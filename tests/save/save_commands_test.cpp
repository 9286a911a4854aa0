// SAVE_DATA, LOAD_DATA and SAVE_PENDING_CLEAR run by compiled scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine.h"
#include "graphics/display_object.h"
#include "graphics/picture_fixtures.h"
#include "mvcc/compiled_game.h"
#include "save_test_util.h"

namespace mv::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector rather than an error, so a save that was
// never written shows up in the checks on the bytes.
std::vector<uint8_t> read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One game with its own folder; its saves go into the "save" folder below that. Tests that need to
// prepare files or the environment between compiling and starting use CompiledGame directly
// instead.
struct SaveGame {
  CompiledGame g;
  fs::path folder() const { return g.run.t.dir / "save"; }
  // True only when the script compiled, ran for the given frames and left no engine error. Tests
  // that expect an error ignore the result and look at the reported code.
  bool run(const std::string& declarations, const std::string& body, int frames = 2) {
    return g.compile_and_run(game(declarations, body), frames) && g.run.engine.errors.message.empty();
  }
  // Joins the compiler's messages and the engine's error, so a failed assertion shows the cause
  // whichever of the two stages stopped the script.
  std::string error() const { return g.messages() + g.run.engine.errors.message; }
};

// One variable of each type, first as single values and then as arrays. The text starts with a
// character outside ASCII, so that its encoding has to survive the round trip too.
const char kDeclarations[] =
    "int n = 7\n"
    "real r = 2.5\n"
    "text t = \"あ text\"\n"
    "int grid[2, 3]\n"
    "real reals[4]\n"
    "text lines[3]\n";

TEST(SaveCommands, EveryVariableTypeRoundTripsWholeAndAsOneElement) {
  SaveGame s;
  // Slots 1 to 6 are saved without a file name and wait; the save of slot 7 names a file and
  // writes all seven. The variables are then cleared, so the values checked below can only come
  // from the loads. Slot 7 has to be loaded after slot 6: slot 6 fills the whole array and would
  // set lines[1] back to an empty text.
  ASSERT_TRUE(s.run(kDeclarations,
                    "grid[1, 2] = -5\n"
                    "reals[3] = 0.125\n"
                    "lines[0] = \"one\"\n"
                    "lines[2] = \"three\"\n"
                    "SAVE_DATA slot=1, variable=n\n"
                    "SAVE_DATA slot=2, variable=r\n"
                    "SAVE_DATA slot=3, variable=t\n"
                    "SAVE_DATA slot=4, variable=grid\n"
                    "SAVE_DATA slot=5, variable=reals\n"
                    "SAVE_DATA slot=6, variable=lines\n"
                    "SAVE_DATA slot=7, variable=lines[2], file=\"All\"\n"
                    "n = 0\n r = 0\n t = \"\"\n grid[1, 2] = 0\n reals[3] = 0\n"
                    "lines[0] = \"\"\n lines[2] = \"\"\n"
                    "LOAD_DATA file=\"all\", slot=1, variable=n\n"
                    "LOAD_DATA file=\"all\", slot=2, variable=r\n"
                    "LOAD_DATA file=\"all\", slot=3, variable=t\n"
                    "LOAD_DATA file=\"all\", slot=4, variable=grid\n"
                    "LOAD_DATA file=\"all\", slot=5, variable=reals\n"
                    "LOAD_DATA file=\"all.sd\", slot=6, variable=lines\n"
                    "LOAD_DATA file=\"ALL.SD\", slot=7, variable=lines[1]\n"))
      << s.error();
  // The script wrote to "All" and read from "all", "all.sd" and "ALL.SD"; the one file behind them
  // has a lower-case name and a single extension.
  EXPECT_TRUE(fs::exists(s.folder() / "all.sd"));
  EXPECT_EQ(s.g.integer("n"), 7);
  EXPECT_EQ(s.g.real("r"), 2.5);
  // The source holds this character in UTF-8, but the game keeps text in Shift-JIS, where it is
  // the two bytes 82 A0.
  EXPECT_EQ(s.g.text("t"), "\x82\xA0 text");
  // Elements are numbered row by row: grid[1, 2] of a 2 x 3 array is 1 * 3 + 2 = 5.
  EXPECT_EQ(s.g.integer("grid", 5), -5);
  EXPECT_EQ(s.g.real("reals", 3), 0.125);
  EXPECT_EQ(s.g.text("lines", 0), "one");
  // The script never assigned lines[1]; its value was saved from lines[2], which shows that one
  // element can be loaded into another.
  EXPECT_EQ(s.g.text("lines", 1), "three");
  EXPECT_EQ(s.g.text("lines", 2), "three");
}

TEST(SaveCommands, TheEdgeCasesOfOneGame) {
  SaveGame s;
  // Slot 5 is written to the same file twice, first with 1 and then with 11. Slot 7 is made
  // pending, dropped by SAVE_PENDING_CLEAR and saved again; without the clear, the second save of
  // slot 7 would be refused with 102170, as a slot that is already pending.
  ASSERT_TRUE(s.run("int a = 1\nint b = 2\nint c\n",
                    "SAVE_DATA slot=5, variable=a, file=\"data\"\n"
                    "a = 11\n"
                    "SAVE_DATA slot=5, variable=a, file=\"data\"\n"
                    "SAVE_DATA slot=7, variable=b\n"
                    "SAVE_PENDING_CLEAR\n"
                    "SAVE_DATA slot=7, variable=b, file=\"data\"\n"
                    "LOAD_DATA file=\"data\", slot=5, variable=c\n"))
      << s.error();
  std::vector<uint8_t> file = read_all(s.folder() / "data.sd");
  // Two records after three writes to the file: the second save of slot 5 replaced the first
  // instead of adding a record.
  EXPECT_EQ(u32_at(file, 8), 2u);
  // The first record starts right after the 16-byte header and the directory of 1024 entries of 4
  // bytes: 16 + 4096 = 4112. Slot 5 keeps that place when it is saved again, and slot 7 follows
  // it.
  EXPECT_EQ(directory_entry(file, 5), 4112u);
  EXPECT_GT(directory_entry(file, 7), 4112u);
  EXPECT_EQ(s.g.integer("c"), 11);
}

// A script that has to stop with the given error code. A row that declares "int b = 4" also has b
// checked for being unchanged, so that exact spelling matters when adding rows.
struct Refusal {
  const char* name;
  const char* declarations;
  const char* body;
  int32_t code;
};

// Rows that load first save with a file name, so there is a file to read, except for the row about
// a missing file. The long name has 26 letters and 7 digits, 33 bytes, one more than the 32
// allowed. The row that loads an image into a variable first creates a 4 x 4 picture, because
// saving from a path with no object is an error of its own, 101250.
const Refusal kRefusals[] = {
    {"a slot never saved", "int a\n",
     "SAVE_DATA slot=1, variable=a, file=\"f\"\nLOAD_DATA file=\"f\", slot=2, variable=a\n", 102110},
    {"10 x 5 into 10 x 6", "int five[10, 5]\nint six[10, 6]\n",
     "SAVE_DATA slot=1, variable=five, file=\"f\"\nLOAD_DATA file=\"f\", slot=1, variable=six\n",
     108090},
    {"slot 3 twice", "int a\n", "SAVE_DATA slot=3, variable=a\nSAVE_DATA slot=3, variable=a\n",
     102170},
    {"a missing file", "int a\n", "LOAD_DATA file=\"none\", slot=1, variable=a\n", 102100},
    {"a folder in the name", "int a\n", "SAVE_DATA slot=1, variable=a, file=\"x/y\"\n", 102150},
    {"a long name", "int a\n",
     "SAVE_DATA slot=1, variable=a, file=\"abcdefghijklmnopqrstuvwxyz0123456\"\n", 102160},
    {"a text into a number", "text a\nint b = 4\n",
     "SAVE_DATA slot=1, variable=a, file=\"f\"\nLOAD_DATA file=\"f\", slot=1, variable=b\n", 102120},
    {"an array into an element", "int a[2]\nint b = 4\n",
     "SAVE_DATA slot=1, variable=a, file=\"f\"\nLOAD_DATA file=\"f\", slot=1, variable=b\n", 108080},
    {"a variable into an image", "int a\n",
     "SAVE_DATA slot=1, variable=a, file=\"f\"\nLOAD_DATA path=\"p\", file=\"f\", slot=1\n", 108100},
    {"an image into a variable", "int b = 4\n",
     "GRAPHIC_SET path=\"stage/\", width=4, height=4, order=1\n"
     "SAVE_DATA path=\"stage/\", slot=1, file=\"f\"\nLOAD_DATA file=\"f\", slot=1, variable=b\n",
     108050},
    {"a missing object", "int a\n", "SAVE_DATA path=\"nothing\", slot=1\n", 101250},
};

TEST(SaveCommands, RefusalsReportTheirCodeAndChangeNothing) {
  for (const Refusal& r : kRefusals) {
    // Each row gets a new game, since the one before is halted and may have left pending slots or
    // a file "f" behind.
    SaveGame s;
    s.run(r.declarations, r.body);
    EXPECT_TRUE(s.g.run.reported(r.code)) << r.name << ": " << s.error();
    EXPECT_TRUE(s.g.run.engine.flags.halted) << r.name;
    // The rows that load into b start it at 4, a value that is not in their save file, so a
    // refused load that still wrote something would show.
    if (std::string(r.declarations).find("int b = 4") != std::string::npos) {
      EXPECT_EQ(s.g.integer("b"), 4) << r.name;
    }
  }
}

TEST(SaveCommands, ADamagedFileChangesNoVariable) {
  SaveGame s;
  // Slot 1 is the only one saved, so its directory entry is at offset 16 and its record at 4112;
  // the offsets in the cases below rely on this.
  ASSERT_TRUE(s.run("int a = 5\n", "SAVE_DATA slot=1, variable=a, file=\"f\"\n")) << s.error();
  fs::path file = s.folder() / "f.sd";
  std::vector<uint8_t> bytes = read_all(file);
  struct Case {
    const char* name;
    // Offset in the file of the 32-bit little-endian number that is overwritten with the value.
    size_t at;
    uint32_t value;
    int32_t code;  // 0: the "Load Error." box
  };
  // The first two cases break the layout and stop the script with 900000. A plain size of 2000
  // leaves the layout valid, but the stored stream holds only one integer, so the fault appears
  // when the payload is inflated, and the player gets a box instead of an error.
  const Case cases[] = {
      {"entry past the end", 16, 0x7FFFFFFF, 900000},
      {"stored size past the end", 4112 + 8, 100000, 900000},
      {"plain size too large", 4112 + 12, 2000, 0},
  };
  for (const Case& c : cases) {
    // Every case starts from the undamaged bytes, so the damages do not add up.
    std::vector<uint8_t> damaged = bytes;
    store_le32(damaged.data() + c.at, c.value);
    CompiledGame g;
    // a starts at 9 while the file was saved with 5, so any value taken from the damaged file
    // would be seen. status starts at -1 to tell a script that never got past the load from one
    // that did.
    ASSERT_TRUE(g.compile(game("int a = 9, status = -1\n",
                               "LOAD_DATA file=\"f\", slot=1, variable=a\nstatus = save_status\n")));
    // This game has a folder of its own and has saved nothing yet, so the save folder is made here
    // and the damaged file put in place before the script starts.
    fs::create_directories(g.run.t.dir / "save");
    std::ofstream(g.run.t.dir / "save" / "f.sd", std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()),
               static_cast<std::streamsize>(damaged.size()));
    ASSERT_TRUE(g.start());
    g.run.run(2);
    EXPECT_EQ(g.integer("a"), 9) << c.name;
    if (c.code != 0) {
      EXPECT_TRUE(g.run.reported(c.code)) << c.name << g.run.engine.errors.message;
      // The information log says what is wrong in which file.
      EXPECT_NE(g.run.t.read_file("info.txt").find("save file f.sd: a "), std::string::npos)
          << c.name;
    } else {
      ASSERT_FALSE(g.run.t.dialogs->records.empty()) << c.name;
      EXPECT_EQ(g.run.t.dialogs->records.back().text, "Load Error.") << c.name;
      EXPECT_EQ(g.integer("status"), 5) << "the game goes on and can tell the player";
    }
  }
}

// A game folder where no save folder can be made saves below the user's data folder and loads
// from there; when that cannot be written either, a box names the folders and the game goes on.
TEST(SaveCommands, AReadOnlyGameSavesInTheUserFolderOrSaysWhyNot) {
  // saved collects the status before and after the save as two decimal digits: 0 and then 1 gives
  // 0 * 10 + 1 = 1, while a failed save gives 0 * 10 + 2 = 2. a is cleared before the load, so
  // only the file can bring the 6 back.
  const char* body =
      "saved = save_status\n"
      "SAVE_DATA slot=1, variable=a, file=\"f\"\n"
      "saved = saved * 10 + save_status\n"
      "a = 0\n"
      "LOAD_DATA file=\"f\", slot=1, variable=a\n"
      "after = save_status\n";
  for (bool user_folder : {true, false}) {
    CompiledGame g;
    ASSERT_TRUE(g.compile(game("int a = 6\nint after, saved\n", body))) << g.messages();
    // A plain file that has the folder's name keeps the folder from being made even when the tests
    // run as root, whom read-only permissions would not stop.
    g.run.t.write_file("save", "a file where the folder would be");
    const std::string user = (g.run.t.dir / "user").string();
    const std::string blocked = (g.run.t.dir / "save").string();
    // In the second round the user's data folder is that same plain file, so nothing can be
    // created below it either. HOME is null so that the result does not depend on the home folder
    // of whoever runs the test.
    ScopedEnv xdg("XDG_DATA_HOME", user_folder ? user.c_str() : blocked.c_str());
    ScopedEnv home("HOME", nullptr);
    ASSERT_TRUE(g.start());
    g.run.run(2);
    if (user_folder) {
      EXPECT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
      EXPECT_EQ(g.integer("a"), 6);
      EXPECT_EQ(g.integer("saved"), 1);  // nothing yet, then written
      EXPECT_EQ(g.integer("after"), 1);
      EXPECT_TRUE(fs::exists(user_save_folder(user, g.run.t.dir) / "f.sd"));
    } else {
      ASSERT_FALSE(g.run.t.dialogs->records.empty());
      // The first box belongs to the save, which runs before the load.
      const std::string& text = g.run.t.dialogs->records.front().text;
      EXPECT_NE(text.find(blocked), std::string::npos) << text;
      EXPECT_EQ(g.integer("saved"), 2);  // the script can tell that the save failed
      // The game went on to the load, which finds no file.
      EXPECT_TRUE(g.run.reported(102100)) << g.run.engine.errors.message;
    }
  }
}

// Two read-only games whose folders have one name do not read each other's saves; a save an
// older version left in the folder named for the game alone still loads.
TEST(SaveCommands, GamesOfOneFolderNameKeepTheirSavesApart) {
  CompiledGame first;
  CompiledGame second;
  const fs::path user = first.run.t.dir / "user";
  ScopedEnv xdg("XDG_DATA_HOME", user.c_str());
  ScopedEnv home("HOME", nullptr);
  fs::path folders[2];
  CompiledGame* games[2] = {&first, &second};
  // Both games get a folder called "game" in different places, with a file blocking the save
  // folder. The data folder is redirected before compiling and starting, so the scripts run with
  // these paths.
  for (int i = 0; i < 2; i++) {
    folders[i] = games[i]->run.t.dir / "game";
    fs::create_directories(folders[i]);
    std::ofstream(folders[i] / "save") << "read-only: no save folder can be made";
    games[i]->run.engine.paths.data_folder = folders[i].string() + "/";
  }
  ASSERT_TRUE(first.compile(game("int a = 6\n", "SAVE_DATA slot=1, variable=a, file=\"f\"\n")));
  ASSERT_TRUE(first.start());
  first.run.run(1);
  ASSERT_TRUE(first.run.engine.errors.message.empty()) << first.run.engine.errors.message;
  ASSERT_TRUE(fs::exists(user_save_folder(user, folders[0]) / "f.sd"));

  // The second game looks for the same file name and slot. It must report a missing file and keep
  // its -1, not pick up the first game's 6.
  ASSERT_TRUE(second.compile(game("int a = -1\n", "LOAD_DATA file=\"f\", slot=1, variable=a\n")));
  ASSERT_TRUE(second.start());
  second.run.run(1);
  EXPECT_TRUE(second.run.reported(102100)) << second.run.engine.errors.message;
  EXPECT_EQ(second.integer("a"), -1);

  // Puts a save into the folder that carries only the game's name. The first game's file serves as
  // the old save, so the 6 read below can only have come through this folder.
  fs::create_directories(user / "morvel" / "game" / "save");
  fs::copy_file(user_save_folder(user, folders[0]) / "f.sd", user / "morvel" / "game" / "save" / "f.sd");
  // A new game on the second game's folder is needed because the second one halted at its missing
  // file.
  CompiledGame third;
  third.run.engine.paths.data_folder = folders[1].string() + "/";
  ASSERT_TRUE(third.compile(game("int a = -1\n", "LOAD_DATA file=\"f\", slot=1, variable=a\n")));
  ASSERT_TRUE(third.start());
  third.run.run(1);
  EXPECT_TRUE(third.run.engine.errors.message.empty()) << third.run.engine.errors.message;
  EXPECT_EQ(third.integer("a"), 6);
}

// A 3 x 2 picture saved from a sprite comes back with its pixels, as a new sprite and in place
// of the old one (keeping its order key).
TEST(SaveCommands, AnImageComesBackWithItsPixels) {
  // Every colour byte differs, so swapped rows, columns or channels would be noticed. The rows are
  // given from the top, each pixel as blue, green, red.
  BmpSpec bmp;
  bmp.width = 3;
  bmp.height = 2;
  bmp.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}};
  CompiledGame g;
  // The picture and the save share the name "pic" without a clash: the save becomes pic.sd in the
  // save folder. The first load names a sprite that does not exist yet and creates it, the second
  // replaces the picture of the sprite that was saved.
  ASSERT_TRUE(g.compile(game("",
                             "GRAPHIC_SET path=\"thumb\", file=\"pic.bmp\", order=6, visible=1\n"
                             "SAVE_DATA path=\"thumb\", slot=9, file=\"pic\"\n"
                             "LOAD_DATA path=\"copy\", file=\"pic\", slot=9\n"
                             "LOAD_DATA path=\"thumb\", file=\"pic\", slot=9\n")))
      << g.messages();
  Bytes file = make_bmp(bmp);
  g.run.t.write_file("pic.bmp", std::string(file.begin(), file.end()));
  ASSERT_TRUE(g.start());
  g.run.run(2);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  Engine& engine = g.run.engine;
  for (const char* name : {"copy", "thumb"}) {
    Node* node = find_child(engine, std::string("W0/") + name, engine.trees.display.root, 0);
    ASSERT_NE(node, nullptr) << name;
    const DisplayObject* o = display_object(node);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->width, 3);
    EXPECT_EQ(o->height, 2);
    // Top-left pixel: blue 1, green 2, red 3, opaque; bottom-right: 16, 17, 18.
    EXPECT_EQ(o->pixels[0], 1) << name;
    EXPECT_EQ(o->pixels[2], 3) << name;
    // Row 1, column 2 of a picture 3 wide with 4 bytes a pixel: (1 * 3 + 2) * 4 + 2 = 22, the red
    // byte of the last pixel.
    EXPECT_EQ(o->pixels[(1 * 3 + 2) * 4 + 2], 18) << name;
    // The load creates "copy" with order key 0; "thumb" keeps the 6 that GRAPHIC_SET gave it.
    EXPECT_EQ(node->order_key, std::string(name) == "thumb" ? 6 : 0);
  }
}

}  // namespace
}  // namespace mv::test
