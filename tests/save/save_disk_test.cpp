// Save files on disk: names, the save folders, and replacement that survives a kill at any step.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "save/save_file_io.h"
#include "save/save_folders.h"
#include "save/save_name.h"
#include "save_test_util.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::user_save_folder;

struct ScratchFolder {
  ScratchFolder() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("morvel-save-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

TEST(SaveName, RulesOfTheFileName) {
  struct Case {
    std::string given;
    int32_t code;
    std::string name;
  };
  const Case cases[] = {
      {"data", 0, "data.sd"},
      {"DATA.SD", 0, "data.sd"},
      {"Slot.Sd", 0, "slot.sd"},
      {"a.sdx", 0, "a.sdx.sd"},
      {"\x83" "A\x83" "Z", 0, "\x83" "A\x83" "Z.sd"},  // trail bytes stay as they are
      {"\x95\\", 0, "\x95\\.sd"},                      // a trail byte 0x5C is no folder
      {"sub/data", 102150, "sub\\data"},
      {"..\\data", 102150, "..\\data"},
      {std::string(32, 'a'), 0, std::string(32, 'a') + ".sd"},
      {std::string(33, 'a'), 102160, std::string(33, 'a')},
      {std::string("ok\0/../x", 8), 0, "ok.sd"},
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_EQ(make_save_file_name(c.given, name).code, c.code) << c.given;
    EXPECT_EQ(name, c.name) << c.given;
  }
}

std::vector<uint8_t> read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A writable game keeps its saves in its own folder and reads them first; a read-only one saves
// in its user folder, kept apart from other games' by the hash of its path, and still reads the
// saves an older version left in the folder named for the game alone.
TEST(SaveFolders, EachGameHasItsOwnFolderAndAWritableGameItsOwnSavesFirst) {
  ScratchFolder scratch;
  const fs::path user = scratch.path / "user";
  ScopedEnv xdg("XDG_DATA_HOME", user.c_str());
  ScopedEnv home("HOME", nullptr);
  fs::path game = scratch.path / "Game";
  fs::create_directories(game);
  SaveFolders folders = save_folders_for(game.string() + "/");
  EXPECT_EQ(folders.game, game / "save");
  EXPECT_EQ(folders.user, user_save_folder(user, game));
  EXPECT_EQ(folders.legacy, user / "morvel" / "Game" / "save");
  EXPECT_TRUE(folders.game_first);

  std::string error;
  EXPECT_EQ(save_file_for_writing(folders, "a.sd", error), game / "save" / "a.sd");
  fs::create_directories(folders.user);
  std::ofstream(folders.user / "b.sd") << "another run's";
  std::ofstream(game / "save" / "B.SD") << "its own";
  EXPECT_EQ(find_save_file(folders, "b.sd"), game / "save" / "B.SD");
  EXPECT_EQ(save_file_for_writing(folders, "b.sd", error), game / "save" / "B.SD");

  // Two read-only games in folders of one name: each its own user folder.
  const fs::path one = scratch.path / "one" / "game";
  const fs::path two = scratch.path / "two" / "game";
  for (const fs::path& g : {one, two}) {
    fs::create_directories(g);
    std::ofstream(g / "save") << "not a folder";
  }
  SaveFolders first = save_folders_for(one);
  SaveFolders second = save_folders_for(two.string() + "/");
  EXPECT_NE(first.user, second.user);
  fs::path target = save_file_for_writing(first, "c.sd", error);
  EXPECT_EQ(target, user_save_folder(user, one) / "c.sd");
  std::ofstream(target) << "one's";
  EXPECT_EQ(find_save_file(first, "c.sd"), target);
  EXPECT_EQ(find_save_file(second, "c.sd"), std::nullopt);

  // An older version's save, by the folder's name alone, is read and rewritten in the new place.
  fs::create_directories(second.legacy);
  std::ofstream(second.legacy / "D.sd") << "old";
  EXPECT_EQ(find_save_file(second, "d.sd"), second.legacy / "D.sd");
  EXPECT_EQ(save_file_for_writing(second, "d.sd", error), second.user / "D.sd");

  // Neither can be written: the error names both folders.
  xdg.set(nullptr);
  home.set((one / "save").c_str());  // a file again
  SaveFolders none = save_folders_for(one);
  EXPECT_TRUE(save_file_for_writing(none, "d.sd", error).empty());
  EXPECT_NE(error.find((one / "save").string()), std::string::npos) << error;
  EXPECT_NE(error.find(".local/share"), std::string::npos) << error;
}

// Slot payloads big enough that the file is written in several chunks.
std::string noise(uint32_t seed, size_t size) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) {
    c = static_cast<char>(random());
  }
  return s;
}

std::string load_payload(const fs::path& path, int slot) {
  SlotRecord record;
  if (SaveFault fault = load_slot_record(path, slot, record)) {
    return "error " + std::to_string(fault.code);
  }
  std::vector<uint8_t> payload;
  if (inflate_payload(record.stream, record.plain_size, payload) != StreamResult::Ok) {
    return "damaged";
  }
  return std::string(payload.begin(), payload.end());
}

int g_steps = 0;
int g_kill_at = 0;

void count_step(platform::WriteStep) { g_steps++; }
void kill_at_step(platform::WriteStep) {
  if (++g_steps == g_kill_at) {
    std::raise(SIGKILL);
  }
}

int temporaries(const fs::path& folder) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    n += name.front() == '.' && e.path().extension() == ".tmp" ? 1 : 0;
  }
  return n;
}

// Every step of a rewrite and of an append: a process killed there leaves a file that loads with
// either the old contents or the new ones.
TEST(SaveCrash, AKillAtAnyWriteStepLeavesTheOldOrTheNewFile) {
  ScratchFolder scratch;
  fs::path file = scratch.path / "crash.sd";
  const std::string old5 = noise(1, 100000);
  const std::string seven = noise(2, 1000);
  PendingSlots old_slots;
  test::prepare(old_slots, 5, old5);
  test::prepare(old_slots, 7, seven);
  ASSERT_TRUE(write_save_file({}, file, old_slots).written);
  const std::vector<uint8_t> old_bytes = read_all(file);

  const std::string new5 = noise(3, 110000);
  const std::string nine = noise(4, 40000);
  struct Change {
    const char* name;
    int slot;
    const std::string* payload;
  };
  for (const Change& change : {Change{"rewrite", 5, &new5}, Change{"append", 9, &nine}}) {
    PendingSlots pending;
    test::prepare(pending, change.slot, *change.payload);
    fs::path dry = scratch.path / "dry.sd";
    fs::copy_file(file, dry, fs::copy_options::overwrite_existing);
    g_steps = 0;
    ASSERT_TRUE(write_save_file(dry, dry, pending, count_step).written);
    const int steps = g_steps;
    ASSERT_GE(steps, 7) << "the file should take several chunks";
    for (int k = 1; k <= steps; k++) {
      std::ofstream(file, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(old_bytes.data()),
                 static_cast<std::streamsize>(old_bytes.size()));
      EXPECT_EXIT(
          {
            g_steps = 0;
            g_kill_at = k;
            write_save_file(file, file, pending, kill_at_step);
            std::_Exit(0);
          },
          ::testing::KilledBySignal(SIGKILL), "")
          << change.name << " step " << k;
      const std::string five = load_payload(file, 5);
      const std::string changed = load_payload(file, change.slot);
      const bool is_old = five == old5 && (change.slot == 5 || changed == "error 102110");
      const bool is_new = changed == *change.payload && (change.slot == 5 || five == old5);
      EXPECT_TRUE(is_old || is_new) << change.name << " step " << k;
      EXPECT_EQ(load_payload(file, 7), seven) << change.name << " step " << k;
    }
    // The next write replaces whatever temporary file a kill left behind.
    ASSERT_TRUE(write_save_file(file, file, pending).written);
    EXPECT_EQ(load_payload(file, change.slot), *change.payload);
    EXPECT_EQ(temporaries(scratch.path), 0) << "the kills' temporary files are removed";
  }
}

// 0 when a write past `limit` bytes fails and says which file it was writing.
int write_refused_past(rlim_t limit, const fs::path& file, const PendingSlots& pending) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit size{limit, limit};
  setrlimit(RLIMIT_FSIZE, &size);
  SaveWrite w = write_save_file(file, file, pending);
  return !w.written && w.error.find("keep.sd") != std::string::npos ? 0 : 1;
}

// A disk that fills up halfway (here a file size limit) leaves the old file and no temporary.
TEST(SaveCrash, AFailedWriteLeavesTheOldFile) {
  ScratchFolder scratch;
  fs::path file = scratch.path / "keep.sd";
  PendingSlots slots;
  test::prepare(slots, 1, "one");
  ASSERT_TRUE(write_save_file({}, file, slots).written);
  const std::vector<uint8_t> before = read_all(file);
  PendingSlots big;
  test::prepare(big, 2, noise(5, 200000));
  EXPECT_EXIT(std::_Exit(write_refused_past(8192, file, big)), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_all(file), before);
  EXPECT_EQ(temporaries(scratch.path), 0);
}

// A save the player linked elsewhere stays a link, and the file keeps its permissions.
TEST(SaveFile, ALinkedSaveKeepsItsLinkAndMode) {
  ScratchFolder scratch;
  fs::create_directories(scratch.path / "cloud");
  fs::create_directories(scratch.path / "save");
  const fs::path real = scratch.path / "cloud" / "a.sd";
  const fs::path link = scratch.path / "save" / "a.sd";
  PendingSlots one;
  test::prepare(one, 1, "one");
  ASSERT_TRUE(write_save_file({}, real, one).written);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("../cloud/a.sd", link);
  PendingSlots two;
  test::prepare(two, 2, "two");
  ASSERT_TRUE(write_save_file(link, link, two).written);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::status(real).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(load_payload(real, 1), "one");
  EXPECT_EQ(load_payload(real, 2), "two");
  EXPECT_EQ(temporaries(scratch.path / "save") + temporaries(scratch.path / "cloud"), 0);

  // A link to nothing (one a downloaded game shipped) is not written through.
  const fs::path nowhere = scratch.path / "elsewhere" / "new.txt";
  fs::create_directories(nowhere.parent_path());
  fs::create_symlink(nowhere, scratch.path / "save" / "b.sd");
  SaveWrite w = write_save_file({}, scratch.path / "save" / "b.sd", two);
  EXPECT_FALSE(w.written);
  EXPECT_NE(w.error.find("link to nothing"), std::string::npos) << w.error;
  EXPECT_FALSE(fs::exists(nowhere));
}

// Writers in several processes at once, each adding its own slot over and over: with every
// write merging into the last one, every writer's slot is in the file at the end, and every
// file on the way was whole.
TEST(SaveCrash, WritersInParallelTakeTurns) {
  ScratchFolder scratch;
  const fs::path file = scratch.path / "shared.sd";
  constexpr int kWriters = 5;
  std::vector<pid_t> children;
  for (int w = 1; w <= kWriters; w++) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int round = 0; round < 20 && ok; round++) {
        PendingSlots pending;
        test::prepare(pending, w, noise(static_cast<uint32_t>(w), 60000));
        SaveWrite write = write_save_file(file, file, pending);
        ok = write.written && !write.fault;
        ok = ok && load_payload(file, w) == noise(static_cast<uint32_t>(w), 60000);
      }
      std::_Exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 1; w <= kWriters; w++) {
    EXPECT_EQ(load_payload(file, w), noise(static_cast<uint32_t>(w), 60000)) << "writer " << w;
  }
  EXPECT_EQ(temporaries(scratch.path), 0);
}

}  // namespace
}  // namespace mv
