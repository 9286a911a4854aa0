/*
 * Checks that a second start of the same game finds the running one and asks it to raise, mostly
 * with real processes. Child runs the helper program over two pipes, and the words it prints, such
 * as "started" or "running", tell the test what the guard did there. The fixture gives each test a
 * folder of its own for the lock and socket files. Tests with two processes wait for the first
 * one's word before starting the second, which fixes the order. Later tests use InstanceGuard
 * directly in the test process, and the last one checks prepare_private_folder.
 */
#include "platform/instance_guard.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace mv::platform {

namespace {

namespace fs = std::filesystem;

// A run of the helper program with a pipe to its standard input and one from its output.
struct Child {
  pid_t pid = -1;
  int in = -1;   // write end of its stdin
  int out = -1;  // read end of its stdout
  std::string buffered;

  explicit Child(std::vector<std::string> args) {
    args.insert(args.begin(), MORVEL_INSTANCE_HELPER);
    int to_child[2], from_child[2];
    // Close-on-exec keeps these ends out of other helpers. If a later helper inherited the write
    // end of this one's stdin, close_input() would no longer give end of file. The copies that
    // dup2 makes on 0 and 1 lack the flag and survive the exec.
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe failed";
      return;
    }
    // Started as the engine starts programs (posix_spawn returns once the child has exec'd):
    // a forked copy that has not exec'd yet still holds this process's locks.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    std::vector<char*> argv;
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop the child's ends: while it held from_child[1] itself, reading out
    // would not reach end of file after the helper exits.
    close(to_child[0]);
    close(from_child[1]);
    in = to_child[1];
    out = from_child[0];
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    close_input();
    if (out >= 0) {
      close(out);
    }
    // pid is -1 once exit_code() has reaped the helper or if the start failed. The check keeps
    // that value out of kill(), where -1 means every process the caller may signal.
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // The next line it prints, or "" after 20 s or at its end.
  std::string line() {
    // One deadline covers the whole call: each pass polls only for the time left, so output in
    // small pieces cannot stretch the wait. Bytes after the newline stay in buffered for the next
    // call.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (buffered.find('\n') == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{out, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        return "";
      }
      char chunk[64];
      ssize_t n = read(out, chunk, sizeof chunk);
      if (n <= 0) {
        return "";
      }
      buffered.append(chunk, static_cast<size_t>(n));
    }
    size_t eol = buffered.find('\n');
    std::string l = buffered.substr(0, eol);
    buffered.erase(0, eol + 1);
    return l;
  }

  void close_input() {
    if (in >= 0) {
      close(in);
      in = -1;
    }
  }

  // Waits without a time limit, so a helper that reads until end of file needs close_input()
  // first. Clearing pid stops the destructor from killing and reaping again. A helper ended by a
  // signal gives -1.
  int exit_code() {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
      return -1;
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

class InstanceGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("morvel-guard-" + std::to_string(rd()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // One start that reports its outcome and ends.
  std::pair<std::string, int> start_once(const std::string& game) {
    // Without the "wait" argument the helper exits right after its word, so it no longer holds the
    // instance when this returns.
    Child c({"start", dir.string(), game});
    std::string said = c.line();
    return {said, c.exit_code()};
  }

  fs::path dir;
};

TEST_F(InstanceGuardTest, SecondStartOfTheSameGameRaisesTheFirstAndExits) {
  Child first({"start", dir.string(), "/games/a/morvel", "wait"});
  ASSERT_EQ(first.line(), "started");

  // The helper does no more than claim the instance, so the raise request has to be sent by
  // claim_instance itself when it finds the lock held elsewhere.
  EXPECT_EQ(start_once("/games/a/morvel"), std::make_pair(std::string("running"), 0));
  EXPECT_EQ(first.line(), "raised");
  EXPECT_EQ(first.exit_code(), 0);
}

TEST_F(InstanceGuardTest, ADifferentGameStartsBesideARunningOne) {
  Child first({"start", dir.string(), "/games/a/morvel", "wait"});
  ASSERT_EQ(first.line(), "started");

  EXPECT_EQ(start_once("/games/b/morvel"), std::make_pair(std::string("started"), 0));
  // The first was not asked to raise by the other game; the same game still reaches it.
  EXPECT_EQ(start_once("/games/a/morvel").first, "running");
  EXPECT_EQ(first.line(), "raised");
}

TEST_F(InstanceGuardTest, AStartWhileTheGuardIsHeldWaitsForIt) {
  Child holder({"hold-guard", dir.string()});
  ASSERT_EQ(holder.line(), "held");

  Child waiting({"start", dir.string(), "/games/a/morvel"});
  // Gives the second start time to run into the held guard. If it gets there later it still prints
  // "started", so a slow machine causes no false failure. Had it given up on the guard, it would
  // have printed "busy".
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  holder.close_input();
  EXPECT_EQ(holder.exit_code(), 0);
  EXPECT_EQ(waiting.line(), "started");
  EXPECT_EQ(waiting.exit_code(), 0);
}

TEST_F(InstanceGuardTest, ReleasedLocksAndSocketsLeaveNoFiles) {
  {
    Child first({"start", dir.string(), "/games/a/morvel", "wait"});
    ASSERT_EQ(first.line(), "started");
    // The folder must hold something while the copy runs, or finding it empty afterwards would
    // prove nothing.
    EXPECT_FALSE(fs::is_empty(dir));
    EXPECT_EQ(start_once("/games/a/morvel").first, "running");
    EXPECT_EQ(first.line(), "raised");
    EXPECT_EQ(first.exit_code(), 0);
  }
  std::vector<std::string> left;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    left.push_back(e.path().filename().string());
  }
  // left.front() is evaluated only when the check fails, and then there is an element to read.
  EXPECT_TRUE(left.empty()) << left.front();
  EXPECT_EQ(start_once("/games/a/morvel").first, "started");
}

TEST_F(InstanceGuardTest, AKilledCopyLeavesNothingThatBlocksTheNextStart) {
  {
    Child first({"start", dir.string(), "/games/a/morvel", "wait"});
    ASSERT_EQ(first.line(), "started");
    // SIGKILL leaves the helper no chance to clean up. The destructor at the end of this block
    // waits for the process, so it is gone before the next start.
    kill(first.pid, SIGKILL);
  }
  // Its lock went with it; its socket file stayed behind and must be replaced.
  Child second({"start", dir.string(), "/games/a/morvel", "wait"});
  ASSERT_EQ(second.line(), "started");
  EXPECT_EQ(start_once("/games/a/morvel").first, "running");
  EXPECT_EQ(second.line(), "raised");
}

TEST_F(InstanceGuardTest, ReleasedInstanceIsFreeEvenWithAChildStillRunning) {
  // A relaunch starts the new copy before this one has exited: the lock must not pass to
  // children, or the new copy would take itself for a second start.
  InstanceGuard guard(dir.string());
  ASSERT_EQ(guard.take_startup_guard(), LockResult::Taken);
  ASSERT_EQ(guard.claim_instance("/games/a/morvel"), LockResult::Taken);
  // Started while both locks are held, so a lock descriptor that leaked through exec would keep
  // the lock alive in this child after the releases below.
  Child child({"idle"});
  guard.release_startup_guard();
  guard.release_instance();

  EXPECT_EQ(start_once("/games/a/morvel").first, "started");
  child.close_input();
  EXPECT_EQ(child.exit_code(), 0);
}

TEST_F(InstanceGuardTest, RaiseRequestsWithinOneProcess) {
  InstanceGuard first(dir.string());
  ASSERT_EQ(first.claim_instance("game"), LockResult::Taken);
  EXPECT_FALSE(first.take_raise_request());

  // The second round shows that the first instance still takes requests after serving one.
  for (int round = 0; round < 2; round++) {
    InstanceGuard second(dir.string());
    EXPECT_EQ(second.claim_instance("game"), LockResult::HeldElsewhere);
    bool raised = false;
    // Polls up to 200 times with pauses of 5 ms, about one second, since the request need not be
    // there at once.
    for (int i = 0; i < 200 && !raised; i++) {
      raised = first.take_raise_request();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(raised) << "round " << round;
    EXPECT_FALSE(first.take_raise_request()) << "one request raises once";
  }

  first.release_instance();
  InstanceGuard third(dir.string());
  EXPECT_EQ(third.claim_instance("game"), LockResult::Taken);
  EXPECT_FALSE(fs::exists(dir / "morvel1.lock")) << "no start-up guard was asked for";
}

TEST_F(InstanceGuardTest, ARuntimeFolderThatCannotBeMadeIsReported) {
  // A regular file stands where a parent folder is needed, so making sub fails even for a user
  // with full rights.
  std::ofstream(dir / "file") << "x";
  InstanceGuard guard((dir / "file" / "sub").string());
  EXPECT_EQ(guard.take_startup_guard(), LockResult::Unavailable);
  EXPECT_NE(guard.error().find("file/sub"), std::string::npos) << guard.error();
}

TEST_F(InstanceGuardTest, PrivateFolderChecks) {
  fs::path own = dir / "own";
  fs::create_directory(own);
  // Sets the mode explicitly because the one from create_directory depends on the umask.
  chmod(own.c_str(), 0755);
  fs::path link = dir / "link";
  fs::create_directory_symlink(own, link);
  fs::path file = dir / "file";
  std::ofstream(file) << "x";

  const struct {
    fs::path path;
    bool ok;
  } cases[] = {
      {dir / "new", true},  // made
      {own, true},          // ours, opened to others: closed again
      {link, false},        // someone could point it anywhere
      {file, false},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(prepare_private_folder(c.path.string(), error), c.ok) << c.path << " " << error;
    if (c.ok) {
      struct stat st;
      ASSERT_EQ(stat(c.path.c_str(), &st), 0);
      // The mask drops the file type bits. The folder own began as 0755 and must now be 0700.
      EXPECT_EQ(st.st_mode & 0777, 0700u) << c.path;
    } else {
      EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace mv::platform
