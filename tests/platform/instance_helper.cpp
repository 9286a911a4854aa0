// A small program for the instance guard tests: one start of a game, as the engine's entry does
// it, reporting on its standard output what happened.
//
//   instance_helper hold-guard DIR         takes the start-up guard; "held"; waits for EOF on stdin
//   instance_helper idle                   waits for EOF on stdin (holds nothing of its own)
//   instance_helper start DIR NAME [wait]  "busy", "running", "unavailable" or "started"; with
//                                          wait, then "raised" once a raise request arrives
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/instance_guard.h"

namespace {

void say(const char* word) {
  std::printf("%s\n", word);
  std::fflush(stdout);
}

void wait_for_eof() {
  char c;
  while (read(0, &c, 1) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  using mv::platform::InstanceGuard;
  using mv::platform::LockResult;
  if (argc == 2 && std::strcmp(argv[1], "idle") == 0) {
    wait_for_eof();
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "hold-guard") == 0) {
    InstanceGuard guard(argv[2]);
    if (guard.take_startup_guard() != LockResult::Taken) {
      say("busy");
      return 1;
    }
    say("held");
    wait_for_eof();
    return 0;
  }
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "start") == 0) {
    InstanceGuard guard(argv[2]);
    LockResult startup = guard.take_startup_guard();
    if (startup != LockResult::Taken) {
      say(startup == LockResult::HeldElsewhere ? "busy" : "unavailable");
      return 0;
    }
    LockResult instance = guard.claim_instance(argv[3]);
    guard.release_startup_guard();
    if (instance != LockResult::Taken) {
      say(instance == LockResult::HeldElsewhere ? "running" : "unavailable");
      return 0;
    }
    say("started");
    if (argc == 5) {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (std::chrono::steady_clock::now() < deadline) {
        if (guard.take_raise_request()) {
          say("raised");
          return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      say("no-raise");
      return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "usage: instance_helper hold-guard DIR | idle | start DIR NAME [wait]\n");
  return 2;
}
