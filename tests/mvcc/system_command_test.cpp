// Games that use SYSTEM and REG_READ, compiled with mvcc and run headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/checksum.h"
#include "compiled_game.h"
#include "core/engine.h"
#include "platform/headless/headless.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "support/scoped_env.h"
#include "system/circles.h"
#include "system/system_state.h"
#include "ui/ui_state.h"

namespace mv::test {
namespace {

namespace fs = std::filesystem;

// The state is asked for once before any copy, giving 0, and again after two frames, giving 9 for
// a finished copy. The other queries still answer after the end.
TEST(SystemCommand, BackgroundCopyReportsProgressAndCrc) {
  CompiledGame g;
  std::string content;
  // The cast keeps the low byte, and since 7 is odd the pattern runs through all 256 byte values
  // before it repeats.
  for (int i = 0; i < 40000; i++) content.push_back(static_cast<char>(i * 7));
  g.run.t.write_file("install/data.bin", content);
  ASSERT_TRUE(g.compile(game("int before = -1, state = -1, total, copied, crc, version\n",
                             "SYSTEM function=1, result=version\n"
                             "SYSTEM function=10002, result=before\n"
                             "SYSTEM function=10001, s1=\"install/data.bin\", s2=\"copy/data.bin\"\n"
                             "WAIT frames=2\n"
                             "SYSTEM function=10002, result=state\n"
                             "SYSTEM function=10003, result=total\n"
                             "SYSTEM function=10004, result=copied\n"
                             "SYSTEM function=10006, result=crc\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(4);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.integer("version"), 502);
  EXPECT_EQ(g.integer("before"), 0);
  EXPECT_EQ(g.integer("state"), 9);
  EXPECT_EQ(g.integer("total"), 40000);
  EXPECT_EQ(g.integer("copied"), 40000);
  // A script integer may hold the checksum as a negative number, so both sides are compared as
  // unsigned 32-bit values.
  EXPECT_EQ(static_cast<uint32_t>(g.integer("crc")), crc32(content));
  EXPECT_EQ(g.run.t.read_file("copy/data.bin"), content);
}

// Headless, the copy moves with the engine's clock, a chunk a millisecond: a megabyte takes
// several frames, and every run sees the same progress at the same frames.
TEST(SystemCommand, BackgroundCopyMovesWithTheEngineClockHeadless) {
  std::string content;
  // i * 31 alone repeats every 256 bytes, which would make all 16 KB chunks alike. The i / 977
  // term makes them differ, so a chunk copied to the wrong place changes the result.
  for (int i = 0; i < 1 << 20; i++) content.push_back(static_cast<char>(i * 31 + i / 977));
  std::vector<int64_t> runs[2];
  // Each pass builds a new game in a new folder and keeps its own progress list, so the two lists
  // can be compared at the end.
  for (std::vector<int64_t>& copied : runs) {
    CompiledGame g;
    g.run.t.write_file("install/data.bin", content);
    // loop_counter starts at 1, hence the - 1 in the index. The script samples the copied bytes
    // once a frame for eight frames.
    ASSERT_TRUE(g.compile(game("int copied[8], state\n",
                               "SYSTEM function=10001, s1=\"install/data.bin\", s2=\"copy/data.bin\"\n"
                               "repeat 8 {\n"
                               "  WAIT frames=1\n"
                               "  SYSTEM function=10004, result=copied[loop_counter - 1]\n"
                               "}\n"
                               "SYSTEM function=10002, result=state\n")))
        << g.messages();
    ASSERT_TRUE(g.start());
    g.run.run(12);
    ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
    for (int k = 0; k < 8; k++) copied.push_back(g.integer("copied", k));
    // At a chunk a millisecond, a 16 ms frame moves about 16 of the 64 chunks. The first sample is
    // therefore above zero and below the total, and the copy is done after about four frames,
    // within the eight sampled.
    EXPECT_GT(copied[0], 0);
    EXPECT_LT(copied[0], 1 << 20) << "a megabyte is 64 chunks: more than a frame's milliseconds";
    // Progress is counted in whole 16 KB chunks.
    EXPECT_EQ(copied[0] % (16 * 1024), 0);
    EXPECT_TRUE(std::is_sorted(copied.begin(), copied.end()));
    EXPECT_EQ(copied.back(), 1 << 20);
    EXPECT_EQ(g.integer("state"), 9);
    EXPECT_EQ(g.run.t.read_file("copy/data.bin"), content);
  }
  // Equal lists show that progress depends on the engine's clock alone and not on the speed of the
  // machine.
  EXPECT_EQ(runs[0], runs[1]);
}

// The value is written with slashes in the key and read back with backslashes and other letter
// case, so both spellings must lead to the same key. SYSTEM takes the key without a root, and
// REG_READ finds it under HKEY_CURRENT_USER.
TEST(SystemCommand, RegistryValuesAreWrittenReadAndDeleted) {
  CompiledGame g;
  ASSERT_TRUE(g.compile(game("text path = \"-\", missing = \"-\", gone = \"-\"\nint number = 7\n",
                             "SYSTEM function=10011, s1=\"Software/Studio/Game\", s2=\"Path\", "
                             "s3=\"C:\\\\Games\"\n"
                             "REG_READ key=\"HKEY_CURRENT_USER\\\\software\\\\studio\\\\game\", "
                             "value=\"path\", result=path\n"
                             "REG_READ key=\"HKEY_CURRENT_USER\\\\Software\\\\Studio\\\\Game\", "
                             "value=\"none\", result=missing\n"
                             "REG_READ key=\"HKEY_CURRENT_USER\\\\Software\\\\Studio\\\\Game\", "
                             "value=\"none\", result=number\n"
                             "SYSTEM function=33, s1=\"Software\\\\Studio\\\\Game\", s2=\"Path\"\n"
                             "REG_READ key=\"HKEY_CURRENT_USER\\\\Software\\\\Studio\\\\Game\", "
                             "value=\"path\", result=gone\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(1);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  EXPECT_EQ(g.text("path"), "C:\\Games");
  // A value that isn't there clears the result variable, text to empty and a number to 0. The
  // starting values "-" and 7 tell this apart from a variable left untouched.
  EXPECT_EQ(g.text("missing"), "");
  EXPECT_EQ(g.integer("number"), 0);
  EXPECT_EQ(g.text("gone"), "");
}

TEST(SystemCommand, TheRegistryFileKeepsItsValuesAcrossRuns) {
  // The process id keeps test processes running at the same time from sharing the file.
  const fs::path file = fs::temp_directory_path() / ("morvel-registry-" + std::to_string(getpid()));
  {
    // This object is gone at the end of the block, so what the next one reads can only come from
    // the file. The tab, the line break and the final backslash must survive being stored.
    platform::Registry r(file.string());
    ASSERT_TRUE(r.write("HKEY_CURRENT_USER\\A", "tab\there", "line\r\nend\\"));
    ASSERT_TRUE(r.create_key("HKEY_LOCAL_MACHINE\\Empty"));
  }
  platform::Registry again(file.string());
  std::string value;
  // Key and value names match in any case, while the data comes back exactly as written.
  ASSERT_TRUE(again.read("hkey_current_user\\a", "TAB\tHERE", value));
  EXPECT_EQ(value, "line\r\nend\\");
  EXPECT_TRUE(again.delete_key("HKEY_LOCAL_MACHINE\\Empty"));
  // The key is already gone, so deleting it again reports false.
  EXPECT_FALSE(again.delete_key("HKEY_LOCAL_MACHINE\\Empty"));

  // Two games at once: each change is made to the file as the other left it, and each sees the
  // other's values.
  platform::Registry first(file.string());
  // Both objects are opened before either writes. The second can know the first one's value only
  // by looking at the file again.
  platform::Registry second(file.string());
  ASSERT_TRUE(first.write("HKEY_CURRENT_USER\\Software\\One", "Path", "1"));
  ASSERT_TRUE(second.write("HKEY_CURRENT_USER\\Software\\Two", "Path", "2"));
  ASSERT_TRUE(second.read("HKEY_CURRENT_USER\\Software\\One", "Path", value));
  EXPECT_EQ(value, "1");
  // A new object finds both games' values and the earlier one, so neither write replaced the file
  // with an outdated copy.
  platform::Registry later(file.string());
  EXPECT_TRUE(later.read("HKEY_CURRENT_USER\\Software\\One", "Path", value));
  EXPECT_TRUE(later.read("HKEY_CURRENT_USER\\Software\\Two", "Path", value));
  EXPECT_TRUE(later.read("hkey_current_user\\a", "TAB\tHERE", value));
  fs::remove(file);
}

// The copy goes into the user's application-data folder, as MORVEL_WALLPAPER/MORVEL_Wall.bmp.
TEST(SystemCommand, WallpaperStyleTwoSetsItsRegistryValues) {
  CompiledGame g;
  // Two bytes are enough, since the test only checks that they arrive unchanged in the copy.
  g.run.t.write_file("cg/wall.bmp", "BM");
  // This must stand before the run, so that the wallpaper copy goes below the test folder, in
  // home/data, and not into the real user's home.
  PrivateHome home(g.run.t.dir);
  ASSERT_TRUE(g.compile(game("", "SYSTEM function=40, s1=\"cg/wall.bmp\", n1=2\n"))) << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(1);
  std::string tile;
  std::string style;
  ASSERT_TRUE(g.run.engine.platform.registry->read("HKEY_CURRENT_USER\\Control Panel\\desktop",
                                                   "TileWallpaper", tile));
  ASSERT_TRUE(g.run.engine.platform.registry->read("HKEY_CURRENT_USER\\Control Panel\\desktop",
                                                   "WallpaperStyle", style));
  // On Windows, style 2 with tiling off means stretched, which is also the last word of the final
  // shell request below.
  EXPECT_EQ(tile, "0");
  EXPECT_EQ(style, "2");
  EXPECT_EQ(g.run.t.read_file("home/data/MORVEL_WALLPAPER/MORVEL_Wall.bmp"), "BM");
  // The cast is unchecked and relies on the headless platform, whose shell records requests
  // instead of carrying them out.
  auto* shell = static_cast<platform::RecordingShell*>(g.run.engine.platform.shell.get());
  ASSERT_EQ(shell->requests.size(), 3u);
  EXPECT_EQ(shell->requests[2].arguments.back(), "stretched");
}

// One script covers many independent functions within a single frame. Results come back through
// variables, and effects on the disk are checked in the test folder afterwards. Several calls pass
// names containing "..", which must be refused without stopping the script.
TEST(SystemCommand, FilesShortcutsFoldersAndQueries) {
  CompiledGame g;
  PrivateHome private_home(g.run.t.dir);
  const fs::path home = g.run.t.dir / "home" / "data";
  // Created out of order; Windows lists them by name ignoring case, `_` after the letters.
  for (const char* name : {"p10.png", "p07.png", "_cover.png", "P04.png", "p05.png", "a.png"}) {
    g.run.t.write_file(std::string("comic/") + name, "");
  }
  g.run.t.write_file("game.sh", "#!/bin/sh\n");
  // The folder dialog of function 10101 takes this answer, since no player is there to choose.
  g.run.t.dialogs->answers->inputs = {"/chosen/folder"};
  ASSERT_TRUE(g.compile(game("int free = -1, count = -1, admin = -1\n"
                             "text first, chosen, programs, documents, exe, names\n",
                             "SYSTEM function=11, s1=\"notes/deep/er\"\n"
                             "SYSTEM function=15, s1=\"notes/log.txt\", s2=\"hello\"\n"
                             "SYSTEM function=34, s1=\"notes\", result=free\n"
                             "SYSTEM function=21\n"
                             "count = file_list_count\n"
                             "first = file_list[0]\n"
                             "repeat count {\n"
                             "  names += file_list[loop_counter - 1] + \" \"\n"
                             "}\n"
                             "SYSTEM function=38, result=admin\n"
                             "SYSTEM function=10013, s1=\"My Game\", s2=\"Play\", s3=\"game.sh\"\n"
                             "SYSTEM function=10013, s1=\"Studio/My Game\", s2=\"Play\", s3=\"game.sh\"\n"
                             "SYSTEM function=10013, s1=\"../../escaped\", s2=\"Play\", s3=\"game.sh\"\n"
                             "SYSTEM function=10013, s1=\"Studio\", s2=\"../../../escaped\", s3=\"game.sh\"\n"
                             "SYSTEM function=10013, s1=\"Studio\", s2=\"Tools/Setup\", s3=\"game.sh\"\n"
                             "SYSTEM function=10014, s1=\"../escaped\", s2=\"game.sh\"\n"
                             "SYSTEM function=10015, s1=\"..\", s2=\"Play\"\n"
                             "SYSTEM function=10018, s1=\"..\"\n"
                             "SYSTEM function=10101, s1=\"\", result=chosen\n"
                             "SYSTEM function=10032, result=programs\n"
                             "SYSTEM function=10033, result=documents\n"
                             "exe = exe_folder\n"
                             "SYSTEM function=51, s1=\"written by SYSTEM\"\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  g.run.run(1);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  // The text is written as a line of its own, ended by carriage return and line feed.
  EXPECT_EQ(g.run.t.read_file("notes/log.txt"), "hello\r\n");
  EXPECT_TRUE(fs::is_directory(g.run.t.dir / "notes/deep/er"));
  EXPECT_GT(g.integer("free"), 0);
  EXPECT_EQ(g.integer("count"), 6);
  EXPECT_EQ(g.text("first"), "a.png");
  // Case is ignored by comparing as capitals: the underscore is 0x5F and Z is 0x5A, so _cover.png
  // comes last. Compared as small letters it would come first, because a is 0x61.
  EXPECT_EQ(g.text("names"), "a.png P04.png p05.png p07.png p10.png _cover.png ");
  // Being an administrator means running as root here, so the expected value depends on who runs
  // the test.
  EXPECT_EQ(g.integer("admin"), geteuid() == 0 ? 1 : 0);
  // Every folder result in one style: the one scripts write their own names in.
  EXPECT_EQ(g.text("chosen"), "\\chosen\\folder\\") << g.run.t.dialogs->records.size();
  EXPECT_EQ(g.text("programs"), "\\opt\\");
  EXPECT_EQ(g.text("documents").front(), '\\') << g.text("documents");
  EXPECT_EQ(g.text("documents").back(), '\\') << g.text("documents");
  EXPECT_EQ(g.text("documents").find('/'), std::string::npos) << g.text("documents");
  // The expected folder gets its final separator before the slashes are turned, because scripts
  // append file names directly to it.
  std::string exe = g.run.t.dir.string() + "/";
  std::replace(exe.begin(), exe.end(), '/', '\\');
  EXPECT_EQ(g.text("exe"), exe);
  // Menu folders nest and stay inside the applications menu.
  EXPECT_TRUE(fs::exists(home / "applications" / "Studio" / "My Game" / "Play.desktop"));
  // Each of these is where a ".." name would land if it were followed. From applications,
  // "../../escaped" leads to home/escaped, and from applications/Studio, "../../../escaped" leads
  // to home/escaped.desktop.
  EXPECT_FALSE(fs::exists(g.run.t.dir / "home" / "escaped"));
  EXPECT_FALSE(fs::exists(g.run.t.dir / "escaped"));
  // The ".." given to functions 10015 and 10018 must leave the menu folder standing.
  EXPECT_TRUE(fs::is_directory(home / "applications"));
  // A slash inside the shortcut's own name is allowed as long as it stays in the menu: Tools
  // becomes a subfolder.
  EXPECT_TRUE(fs::exists(home / "applications" / "Studio" / "Tools" / "Setup.desktop"));
  EXPECT_FALSE(fs::exists(g.run.t.dir / "home" / "escaped.desktop"));
  EXPECT_FALSE(fs::exists(home / "escaped.desktop"));
  // Refused names are noted in info.txt, and the error message checked above stays empty.
  EXPECT_NE(g.run.t.read_file("info.txt").find("leaves its menu or the desktop"), std::string::npos);
  std::ifstream entry(home / "applications" / "My Game" / "Play.desktop");
  std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
  // The relative game.sh becomes a full path, quoted so that a folder name with spaces still
  // works, and the entry starts in the program's folder.
  EXPECT_NE(text.find("Exec=\"" + (g.run.t.dir / "game.sh").string() + "\""), std::string::npos) << text;
  EXPECT_NE(text.find("Path=" + g.run.t.dir.string()), std::string::npos) << text;
  EXPECT_NE(g.run.t.read_file("debuglog.txt").find("written by SYSTEM"), std::string::npos);
}

// SYSTEM 41's box closes by itself, so a scripted answer waits for the next box; SYSTEM 45
// flashes the taskbar entry only while the player looks elsewhere.
TEST(SystemCommand, SelfClosingBoxAndTaskbarFlash) {
  using Kind = platform::DialogRecord::Kind;
  CompiledGame g;
  // There is one answer for two boxes. If the self-closing box used it up, the question after it
  // would have none left.
  g.run.t.dialogs->answers->boxes = {platform::BoxAnswer::No};
  ASSERT_TRUE(g.compile(game("int answer = -1\n",
                             "SYSTEM function=41\n"
                             "MESSAGE_BOX caption=\"Q\", text=\"Go on?\", yesno=1, result=answer\n"
                             "SYSTEM function=45, n1=3, n2=500\n"
                             "WAIT frames=2\n"
                             "SYSTEM function=45, n1=5, n2=0\n")))
      << g.messages();
  ASSERT_TRUE(g.start());
  // The first frame runs up to the WAIT with the window inactive, so the first flash is recorded.
  // The window is active again before the second flash is reached, which therefore adds no fourth
  // record.
  g.run.engine.ui->windows.records[0].active = 0;
  g.run.run(1);
  g.run.engine.ui->windows.records[0].active = 1;
  g.run.run(3);
  ASSERT_TRUE(g.run.engine.errors.message.empty()) << g.run.engine.errors.message;
  const std::vector<platform::DialogRecord>& records = g.run.t.dialogs->records;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].kind, Kind::MessageBox);
  // The literal is split because F is a hex digit: written together, it would be read as part of
  // the \x94 escape. The text below is split for the same reason.
  EXPECT_EQ(records[0].caption, "\x8Am\x94" "F");  // 確認
  EXPECT_EQ(records[0].text, "\x83N\x83" "C\x83" "b\x83N\x83Z\x81[\x83u\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B");
  EXPECT_EQ(records[0].close_after_ms, 1000u);
  EXPECT_EQ(records[1].answer, platform::BoxAnswer::No);
  // No is stored as 2, which differs from the starting -1 of a result never written.
  EXPECT_EQ(g.integer("answer"), 2);
  EXPECT_EQ(records[2].kind, Kind::TaskbarFlash);
  EXPECT_EQ(records[2].flash_count, 3u);
  EXPECT_EQ(records[2].flash_interval_ms, 500u);
}

TEST(Circles, OverlapsArePushedApartUntilNoneIsLeft) {
  // Circles 1 and 2 share a centre, so no direction between them says which way to push, and
  // circle 0 overlaps both. The inactive circle 3 has a radius of 100 and would touch them all if
  // it counted.
  std::vector<double> x = {0, 1, 1, 10};
  std::vector<double> y = {0, 0, 0, 0};
  std::vector<int64_t> active = {1, 1, 1, 0};
  std::vector<double> r = {1, 1, 1, 100};
  std::vector<int64_t> moves(4);
  // The positions and move counts are changed in place, so the checks below read the same vectors.
  const int rounds = resolve_circle_overlaps({x, y, active, r, moves});
  EXPECT_LT(rounds, 1000);
  for (size_t i = 0; i < 3; i++) {
    for (size_t j = i + 1; j < 3; j++) {
      const double d = std::hypot(x[j] - x[i], y[j] - y[i]);
      // A remaining overlap of up to 0.01 is accepted, plus a little for rounding: two circles of
      // radius 1 must end at least about 1.99 apart.
      EXPECT_GE(d, r[i] + r[j] - 0.01 - 1e-9) << i << " " << j;
    }
  }
  EXPECT_EQ(x[3], 10);  // inactive: not moved, though everything overlaps it
  EXPECT_EQ(moves[3], 0);
  EXPECT_GT(moves[1], 0);
}

}  // namespace
}  // namespace mv::test
