// The game's folders are a wall: names that would pass it through symbolic links, `..`, absolute
// names or drive letters do nothing outside, with the refusal in info.txt, unless the player
// started the game with --allow-outside-files. Compiled with mvcc and run headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compiled_game.h"
#include "core/engine.h"
#include "graphics/picture_fixtures.h"  // tests/graphics
#include "platform/shell.h"
#include "support/scoped_env.h"
#include "system/system_state.h"

namespace mv::test {
namespace {

namespace fs = std::filesystem;

// The scratch folder holds the game in `game`, and beside it `outside`, which no name of the game
// may read, write or delete. The game folder is seeded with links that lead there.
struct WalledGame {
  CompiledGame g;
  fs::path root = g.run.t.dir;
  fs::path game = root / "game";
  fs::path outside = root / "outside";
  PrivateHome home{root};

  WalledGame() {
    fs::create_directories(game / "cg");
    fs::create_directories(outside / "folder");
    fs::create_directories(outside / "comic");
    std::ofstream(outside / "secret.txt") << "secret";
    std::ofstream(outside / "comic" / "p01.png") << "secret";
    std::ofstream(game / "inside.txt") << "inside";
    fs::create_directory_symlink(outside, game / "etclink");         // absolute
    fs::create_directory_symlink("../outside", game / "outlink");    // relative
    fs::create_directory_symlink("../outside/comic", game / "comic");
    fs::create_symlink(outside / "new.txt", game / "dangle");        // to nothing yet
    fs::create_symlink(outside / "newdir", game / "dangdir");
    fs::create_symlink("etclink/../outside/secret.txt", game / "chain");  // through a link
    // Where copies once wrote their unfinished bytes.
    fs::create_symlink(outside / "planted.txt", game / "landing.txt.part");
    fs::create_symlink(outside / "planted.bin", game / "landing.bin.part");
    fs::create_symlink(outside / "log.txt", game / "debuglog.txt");  // and where SYSTEM 51 writes
    fs::create_symlink(outside / "saves", game / "save");  // to nothing: saves go to the user's
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.rows.assign(2, Bytes(6, 0x40));
    Bytes bmp = make_bmp(spec);
    std::ofstream(game / "cg" / "dot.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    g.run.engine.paths.data_folder = game.string() + "/";
    g.run.engine.paths.executable_folder = game.string() + "/";
    g.run.engine.logs.debug_path = (game / "debuglog.txt").string();
  }

  // Every file and folder below `outside`, with the bytes of the files.
  std::map<std::string, std::string> outside_contents() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(outside)) {
      std::string bytes = "<folder>";
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      out[fs::relative(e.path(), outside).string()] = bytes;
    }
    return out;
  }

  // Whether any file of the game folder (links not followed) holds the outside's secret.
  bool secret_inside() const {
    for (auto it = fs::recursive_directory_iterator(game); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_symlink() || !it->is_regular_file()) continue;
      std::ifstream in(it->path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes.find("secret") != std::string::npos) return true;
    }
    return false;
  }

  bool run(const std::string& declarations, const std::string& body, int frames = 3) {
    if (!g.compile(mv::test::game(declarations, body)) || !g.start()) {
      return false;
    }
    g.run.run(frames);
    if (g.run.engine.system->copy.thread.joinable()) {
      g.run.engine.system->copy.thread.join();
    }
    return true;
  }
};

// A name as a text literal of the script language.
std::string literal(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// The names a hostile game might try, each reaching `outside` if nothing stopped it.
std::vector<std::string> hostile_names(const WalledGame& w) {
  return {
      "etclink/secret.txt",
      "OUTLINK\\Secret.txt",
      "outlink/folder",
      "chain",
      "dangle",
      "dangdir/x.txt",
      "comic/p01.png",
      "../outside/secret.txt",
      "..\\outside\\folder",
      "sub/../../outside/secret.txt",
      (w.outside / "secret.txt").string(),
      (w.outside / "folder").string(),
      "C:\\outside\\secret.txt",
      "c:secret.txt",
      "c:",
      "\\\\server\\share\\secret.txt",
  };
}

TEST(GameFolderWall, NoFileOrSystemCommandReachesOutsideTheGameFolders) {
  WalledGame w;
  const std::map<std::string, std::string> before = w.outside_contents();
  const std::vector<std::string> names = hostile_names(w);
  std::string body = "GRAPHIC_SET path=\"pic\", file=\"cg/dot\", order=1\n";
  for (size_t i = 0; i < names.size(); i++) {
    const std::string n = literal(names[i]);
    const std::string k = std::to_string(i);
    body += "FILE file=" + n + ", dest=\"got" + k + ".txt\", copy=1\n"
            "FILE file=\"inside.txt\", dest=" + n + ", copy=1\n"
            "FILE file=" + n + ", remove=1\n"
            "FILE folder=" + n + ", remove=1\n"
            "FILE folder=" + n + " + \"/made\", mkdir=1\n"
            "FILE path=\"pic\", file=" + n + ", bmp=1\n"
            "FILE_QUERY folder=" + n + ", exists=1, result=folder[" + k + "]\n"
            "FILE_QUERY file=" + n + ", exists=1, result=file[" + k + "]\n"
            "FILE_QUERY file=" + n + ", size=1, result=size[" + k + "]\n"
            "SYSTEM function=11, s1=" + n + " + \"/made\"\n"
            "SYSTEM function=12, s1=\"inside.txt\", s2=" + n + "\n"
            "SYSTEM function=15, s1=" + n + ", s2=\"written\"\n"
            "SYSTEM function=34, s1=" + n + ", result=free[" + k + "]\n"
            "SYSTEM function=10019, s1=" + n + "\n"
            "SYSTEM function=10013, s1=\"Menu\", s2=\"Entry" + k + "\", s3=" + n + "\n"
            "SYSTEM function=10014, s1=\"Desk" + k + "\", s2=" + n + "\n"
            "SYSTEM function=10001, s1=" + n + ", s2=\"copied" + k + ".bin\"\n"
            "WAIT frames=1\n"
            "SYSTEM function=10001, s1=\"inside.txt\", s2=" + n + "\n"
            "WAIT frames=1\n";
  }
  body += "FILE file=\"inside.txt\", dest=\"landing.txt\", copy=1\n"
          "SYSTEM function=10001, s1=\"inside.txt\", s2=\"landing.bin\"\n"
          "WAIT frames=2\n"
          "SYSTEM function=51, s1=\"a line for a file outside\"\n"
          "SAVE_DATA slot=1, variable=count, file=\"s\"\n"
          "SYSTEM function=21\ncount = file_list_count\n";
  const std::string size = std::to_string(names.size());
  ASSERT_TRUE(w.run("int folder[" + size + "] = -1, file[" + size + "] = -1, size[" + size +
                        "] = -1, free[" + size + "] = -1, count = -1\n",
                    body, static_cast<int>(names.size()) * 4 + 10))
      << w.g.messages();
  ASSERT_TRUE(w.g.run.engine.errors.message.empty()) << w.g.run.engine.errors.message;

  EXPECT_EQ(w.outside_contents(), before);
  EXPECT_EQ(w.g.run.t.read_file("game/landing.txt"), "inside");
  EXPECT_EQ(w.g.run.t.read_file("game/landing.bin"), "inside");
  bool saved = false;
  for (const auto& e : fs::recursive_directory_iterator(w.root / "home")) {
    saved = saved || e.path().filename() == "s.sd";
  }
  EXPECT_TRUE(saved) << "the save goes to the user's folder";
  EXPECT_FALSE(w.secret_inside());
  for (size_t i = 0; i < names.size(); i++) {
    EXPECT_EQ(w.g.integer("folder", static_cast<int64_t>(i)), 0) << names[i];
    EXPECT_EQ(w.g.integer("file", static_cast<int64_t>(i)), 0) << names[i];
    EXPECT_EQ(w.g.integer("size", static_cast<int64_t>(i)), 0) << names[i];
    // A drive asks after the disk an installer would use: the game's own.
    EXPECT_EQ(w.g.integer("free", static_cast<int64_t>(i)) > 0, names[i][1] == ':') << names[i];
  }
  EXPECT_EQ(w.g.integer("count"), 0);
  EXPECT_FALSE(fs::exists(w.root / "home" / "data" / "applications" / "Menu"));
  EXPECT_TRUE(fs::is_symlink(w.game / "dangle"));
  const std::string log = w.g.run.t.read_file("info.txt");
  for (const char* name : {"etclink\\secret.txt", "..\\outside\\secret.txt", "C:\\outside\\secret.txt"}) {
    EXPECT_NE(log.find(std::string("the path ") + name), std::string::npos) << name << "\n" << log;
  }
  EXPECT_NE(log.find("--allow-outside-files"), std::string::npos);
}

// Loads through the file access layer (CSV files, exported files, pictures) do not follow a link
// outside: the file is missing as far as the game can see.
TEST(GameFolderWall, LoadsDoNotFollowLinksOutside) {
  struct Case {
    const char* body;
    bool reported;  // the missing file stops the game
    int64_t n;
    bool logged;  // info.txt names the link as the reason
  };
  const Case cases[] = {
      {"CSV_COUNT file=\"outlink/table.csv\", count=1, result=n\n", true, -1, true},
      {"SYSTEM function=12, s1=\"etclink/table.csv\", s2=\"got.txt\"\n", true, -1, true},
      {"FILE_QUERY image=\"outlink/face\", exists=1, result=n\n", false, 0, false},
      {"FILE_QUERY file=\"chain\", exists=1, result=n\n", false, 0, true},
  };
  for (const Case& c : cases) {
    WalledGame w;
    std::ofstream(w.outside / "table.csv") << "secret,b,c\n";
    fs::copy_file(w.game / "cg" / "dot.bmp", w.outside / "face.bmp");
    ASSERT_TRUE(w.run("int n = -1\n", c.body)) << w.g.messages();
    EXPECT_EQ(w.g.run.engine.errors.message.empty(), !c.reported) << c.body;
    EXPECT_EQ(w.g.integer("n"), c.n) << c.body;
    EXPECT_FALSE(w.secret_inside()) << c.body;
    if (c.logged) {
      EXPECT_NE(w.g.run.t.read_file("info.txt").find("through a link that leads outside"),
                std::string::npos)
          << c.body;
    }
  }
}

// The player who trusts the game lets its loads follow the links.
TEST(GameFolderWall, TheOptionLetsLoadsFollowLinks) {
  WalledGame w;
  w.g.run.engine.paths.allow_outside_files = true;
  std::ofstream(w.outside / "table.csv") << "a,b,c\n";
  ASSERT_TRUE(w.run("int n = -1, seen = -1\n", "CSV_COUNT file=\"outlink/table.csv\", count=1, result=n\n"
                                                "FILE_QUERY file=\"chain\", exists=1, result=seen\n"))
      << w.g.messages();
  EXPECT_TRUE(w.g.run.engine.errors.message.empty()) << w.g.run.engine.errors.message;
  EXPECT_GE(w.g.integer("n"), 3);
  EXPECT_EQ(w.g.integer("seen"), 1);
}

// The first `..` goes to the real parent: refused and logged without the option, and with it the
// file lands exactly one level up (two for `../..`); links are followed.
TEST(GameFolderWall, DotDotMeansTheRealParent) {
  {
    WalledGame w;
    ASSERT_TRUE(w.run("", "SYSTEM function=15, s1=\"../up1.txt\", s2=\"x\"\n")) << w.g.messages();
    EXPECT_FALSE(fs::exists(w.game / "up1.txt"));
    EXPECT_FALSE(fs::exists(w.root / "up1.txt"));
    EXPECT_NE(w.g.run.t.read_file("info.txt").find("the path ..\\up1.txt leads outside"),
              std::string::npos);
  }
  {
    WalledGame w;
    fs::create_directories(w.game / "deep");
    w.g.run.engine.paths.data_folder = (w.game / "deep").string() + "/";
    w.g.run.engine.paths.allow_outside_files = true;
    ASSERT_TRUE(w.run("", "SYSTEM function=15, s1=\"../up1.txt\", s2=\"one\"\n"
                          "SYSTEM function=15, s1=\"..\\\\../up2.txt\", s2=\"two\"\n"
                          "FILE file=\"../outlink/secret.txt\", dest=\"got.txt\", copy=1\n"))
        << w.g.messages();
    std::ifstream one(w.game / "up1.txt");
    std::string text;
    std::getline(one, text);
    EXPECT_EQ(text, "one\r");
    EXPECT_TRUE(fs::exists(w.root / "up2.txt"));
    EXPECT_TRUE(fs::exists(w.game / "deep" / "got.txt"));
  }
}

}  // namespace
}  // namespace mv::test
