// Games that save pictures, fill the file cache, make, copy, delete and start files, and ask
// about them, compiled with mvcc and run headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "compiled_game.h"
#include "core/engine.h"
#include "files/files_state.h"
#include "graphics/display_commands.h"
#include "graphics/display_object.h"
#include "graphics/picture_fixtures.h"  // tests/graphics
#include "platform/shell.h"
#include "system/picture_writers.h"

namespace mv::test {
namespace {

namespace fs = std::filesystem;

// A 100 x 50 picture as a loose file cg/big.bmp, every pixel one grey.
void write_big_picture(TestEngine& t) {
  BmpSpec spec;
  spec.width = 100;
  spec.height = 50;
  // A row is 100 pixels of 3 bytes, which is 300 bytes and already a multiple of 4, so the BMP
  // needs no row padding.
  spec.rows.assign(50, Bytes(300, 0x40));
  Bytes bmp = make_bmp(spec);
  t.write_file("cg/big.bmp", std::string(bmp.begin(), bmp.end()));
}

// False can mean a failed compile, a failed start or an engine error while running, so callers
// print both the compiler's messages and the engine's message.
bool run_game(CompiledGame& g, const std::string& declarations, const std::string& body) {
  if (!g.compile(game(declarations, body)) || !g.start()) {
    return false;
  }
  g.run.run(2);
  return g.run.engine.errors.message.empty();
}

Bytes bytes_of(const fs::path& path) {
  // A file that cannot be opened reads as empty bytes, so a missing file shows up as a failed
  // comparison.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FileCommand, SavesObjectsAsBmpPngAndJpegWithClampedSettings) {
  CompiledGame g;
  write_big_picture(g.run.t);
  ASSERT_TRUE(run_game(g, "",
                       "FILE folder=\"Out/Shots\", mkdir=1\n"
                       "GRAPHIC_SET path=\"pic\", file=\"cg/big\", order=1\n"
                       "FILE path=\"pic\", file=\"Out/Shots/Shot\", bmp=1\n"
                       "FILE path=\"pic\", file=\"out/shots/shot.PNG\", level=12\n"
                       "FILE path=\"pic\", file=\"out/shots/shot\", png=1, jpeg=1, level=0\n"))
      << g.messages() << g.run.engine.errors.message;
  // The script spells the folder Out/Shots and the file Shot, while the checks use lower-case
  // names, so on a case-sensitive file system they also require that new names are lowered.
  const fs::path out = g.run.t.dir / "out" / "shots";
  ASSERT_TRUE(fs::is_directory(out));
  const Bytes bmp = bytes_of(out / "shot.bmp");
  // 54 header bytes and 50 rows of 300 make 15054. The check stops the test on a mismatch, which
  // keeps the indexing below in range.
  ASSERT_EQ(bmp.size(), 54u + 50u * 300u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[10], 54);  // pixel data offset
  EXPECT_EQ(bmp[28], 24);  // bits per pixel
  EXPECT_EQ(bmp[54], 0x40);

  // The names keep their own case of the extension; the settings are clamped to 9 and 1.
  Node* node = nullptr;
  std::string path;
  ASSERT_EQ(find_display_node(g.run.engine, "pic", node, path), 0);
  ASSERT_NE(display_object(node), nullptr);
  PixelsView view{display_object(node)->pixels, 100, 50};
  std::vector<uint8_t> expected;
  std::string error;
  // Encoding the object's own pixels at level 9 must give the saved bytes, which shows that
  // level=12 was taken as 9. The third command sets png=1 as well as jpeg=1, yet shot.png must
  // still hold the level 9 result of the second.
  ASSERT_TRUE(encode_png(view, 9, expected, error)) << error;
  EXPECT_EQ(bytes_of(out / "shot.png"), expected);
  ASSERT_TRUE(encode_jpeg(view, 1, expected, error)) << error;
  EXPECT_EQ(bytes_of(out / "shot.jpg"), expected);
  // Makes sure the folder is not empty, as the loop below would otherwise pass without checking
  // anything.
  EXPECT_TRUE(fs::directory_iterator(out) != fs::directory_iterator());
  for (const auto& e : fs::directory_iterator(out)) {
    EXPECT_EQ(e.path().extension() == ".part", false) << e.path();
  }
}

TEST(FileCommand, TheCacheKeeps512FilesPerGroupMostRecentLast) {
  CompiledGame g;
  // One file more than a group holds. The script's loop_counter starts at 1, so subtracting 1
  // loads f0 to f512 in order, and f512 is the one that pushes out f0.
  for (int i = 0; i < 513; i++) {
    g.run.t.write_file("data/f" + std::to_string(i) + ".txt", std::to_string(i));
  }
  ASSERT_TRUE(run_game(g, "",
                       "repeat 513 {\n"
                       "  FILE file=\"data/f\" + str(loop_counter - 1) + \".txt\", cache=1\n"
                       "}\n"
                       "FILE file=\"data/f1.txt\", cache=1, cache2=2\n"))
      << g.messages() << g.run.engine.errors.message;
  // Group numbers in the script start at 1: cache=1 fills cache[0], and cache2=2 on the last
  // command puts f1 into cache[1] as well.
  const FileCacheGroup& group = g.run.engine.files->cache[0];
  ASSERT_EQ(group.slots.size(), 512u);
  EXPECT_EQ(group.slots.front().name, "data\\f2.txt");  // f0 was pushed out, f1 moved last
  EXPECT_EQ(group.slots.back().name, "data\\f1.txt");
  EXPECT_EQ(g.run.engine.files->cache[1].slots.size(), 1u);
  // Adds up the sizes afresh, so a running total that kept the evicted f0 or counted f1 twice
  // would differ.
  uint64_t total = 0;
  for (const CachedFile& f : group.slots) total += f.data.size();
  EXPECT_EQ(group.total_size, total);
}

TEST(FileCommand, CopiesDeletesAndStartsFilesAsArgumentLists) {
  CompiledGame g;
  g.run.t.write_file("docs/readme.txt", "hello");
  g.run.t.write_file("tools/setup.sh", "#!/bin/sh\n");
  fs::permissions(g.run.t.dir / "tools/setup.sh", fs::perms::owner_all);
  // The order matters: the copy is made before its source is removed, and the later run=1 opens
  // the copy because the original is gone by then.
  ASSERT_TRUE(run_game(g, "",
                       "FILE file=\"Docs/ReadMe.txt\", dest=\"docs/copy.txt\", copy=1\n"
                       "FILE file=\"docs/readme.txt\", remove=1\n"
                       "FILE folder=\"empty\", mkdir=1\n"
                       "FILE folder=\"empty\", remove=1\n"
                       "FILE file=\"tools/setup.sh\", params=\"--lang ja \\\"two words\\\"\", runwait=1\n"
                       "FILE file=\"docs/copy.txt\", run=1\n"
                       "FILE file=\"https://example.org/\", run=1\n"))
      << g.messages() << g.run.engine.errors.message;
  EXPECT_EQ(g.run.t.read_file("docs/copy.txt"), "hello");
  EXPECT_FALSE(fs::exists(g.run.t.dir / "docs/readme.txt"));
  EXPECT_FALSE(fs::exists(g.run.t.dir / "empty"));
  // The cast is unchecked, so it holds only while the test engine's shell is a RecordingShell.
  auto* shell = static_cast<platform::RecordingShell*>(g.run.engine.platform.shell.get());
  // Only the three run commands reach the shell, in script order; copying, removing and making
  // folders add no request.
  ASSERT_EQ(shell->requests.size(), 3u);
  EXPECT_EQ(shell->requests[0].program, (g.run.t.dir / "tools/setup.sh").string());
  // The params text is split at spaces, but a quoted part stays one argument and loses its quotes.
  EXPECT_EQ(shell->requests[0].arguments, (std::vector<std::string>{"--lang", "ja", "two words"}));
  EXPECT_TRUE(shell->requests[0].wait);
  // A document is handed to "open" with its full path as the argument, unlike the script above,
  // which is itself the program. A web address is passed on unchanged.
  EXPECT_EQ(shell->requests[1].program, "open");
  EXPECT_EQ(shell->requests[1].arguments[0], (g.run.t.dir / "docs/copy.txt").string());
  EXPECT_EQ(shell->requests[2].arguments[0], "https://example.org/");
}

TEST(FileCommand, PathsLeavingTheGameFoldersAreRefused) {
  // The process id keeps test processes running at the same time from sharing this folder.
  const fs::path outside = fs::temp_directory_path() / ("morvel-outside-" + std::to_string(getpid()));
  fs::create_directories(outside);
  // The temporary stream closes at the end of the statement, so the text is on disk before a game
  // looks for it.
  std::ofstream(outside / "secret.txt") << "secret";
  // Tries both ways out: a relative name that climbs with ".." for the delete, and an absolute
  // name for the copy.
  const std::string body = "FILE file=\"../" + outside.filename().string() +
                           "/secret.txt\", remove=1\n"
                           "FILE file=\"" + (outside / "secret.txt").string() + "\", dest=\"got.txt\", copy=1\n";
  {
    CompiledGame g;
    // A refusal is not an engine error: the run still succeeds, and only the files and info.txt
    // show that nothing was done.
    ASSERT_TRUE(run_game(g, "", body)) << g.messages() << g.run.engine.errors.message;
    EXPECT_TRUE(fs::exists(outside / "secret.txt"));
    EXPECT_FALSE(fs::exists(g.run.t.dir / "got.txt"));
    EXPECT_NE(g.run.t.read_file("info.txt").find("--allow-outside-files"), std::string::npos);
  }
  {
    CompiledGame g;
    // Must be set before the script runs. The same absolute copy that was refused above now goes
    // through, using the file that survived the first game.
    g.run.engine.paths.allow_outside_files = true;
    // The relative name starts from the data folder, which lies in the same temporary folder.
    ASSERT_TRUE(run_game(g, "", "FILE file=\"" + (outside / "secret.txt").string() +
                                    "\", dest=\"got.txt\", copy=1\n"))
        << g.messages() << g.run.engine.errors.message;
    EXPECT_EQ(g.run.t.read_file("got.txt"), "secret");
  }
  fs::remove_all(outside);
}

TEST(FileQuery, AnswersExistenceSizeAndProgram) {
  CompiledGame g;
  write_big_picture(g.run.t);
  g.run.t.write_file("se/click.ogg", "x");
  g.run.t.write_file("notes.txt", "12345");
  static_cast<platform::RecordingShell*>(g.run.engine.platform.shell.get())->associated_program =
      "gedit";
  // The results start at values that no expected answer has, -1 or "x", so a query that stored
  // nothing would be noticed. The variable file is a real, to show that an answer is converted to
  // the type of its target.
  ASSERT_TRUE(run_game(g, "int folder_is_file = -1, folder = -1, image = -1, sound = -1, "
                          "missing = -1, size = -1\nreal file = -1\ntext program = \"x\", none = \"x\"\n",
                       "FILE_QUERY folder=\"notes.txt\", exists=1, result=folder_is_file\n"
                       "FILE_QUERY folder=\"CG\", exists=1, result=folder\n"
                       "FILE_QUERY file=\"notes.txt\", exists=1, result=file\n"
                       "FILE_QUERY image=\"cg/big\", exists=1, result=image\n"
                       "FILE_QUERY sound=\"se/click\", exists=1, result=sound\n"
                       "FILE_QUERY sound=\"se/none\", exists=1, result=missing\n"
                       "FILE_QUERY file=\"notes.txt\", size=1, result=size\n"
                       "FILE_QUERY file=\"notes.txt\", program=1, result=program\n"
                       "FILE_QUERY folder=\"cg\", program=1, result=none\n"))
      << g.messages() << g.run.engine.errors.message;
  // The name exists but belongs to a file, so asking for a folder answers 0.
  EXPECT_EQ(g.integer("folder_is_file"), 0);
  EXPECT_EQ(g.integer("folder"), 1);
  EXPECT_EQ(g.real("file"), 1.0);
  // The image and sound queries leave out the extension and still find cg/big.bmp and
  // se/click.ogg.
  EXPECT_EQ(g.integer("image"), 1);
  EXPECT_EQ(g.integer("sound"), 1);
  EXPECT_EQ(g.integer("missing"), 0);
  EXPECT_EQ(g.integer("size"), 5);
  EXPECT_EQ(g.text("program"), "gedit");
  // A folder has no associated program, so the initial "x" is replaced by an empty text.
  EXPECT_EQ(g.text("none"), "");
}

}  // namespace
}  // namespace mv::test
