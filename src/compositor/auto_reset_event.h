// An event with automatic reset: wait() returns once the event is set and clears it again, so each
// signal releases one wait. A signal before the wait is kept (at most one). Meant for one waiter.
//
// The compositor hands every object of a frame to the workers and back, and a sleeping thread
// takes tens of microseconds to wake on some systems, so wait() first polls for up to kPollTime
// (the length of a large job) before it sleeps. After kSpinTime it yields between polls so that
// it does not take a core from the workers it waits for.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace mv::compositor {

class AutoResetEvent {
 public:
  explicit AutoResetEvent(bool initially_set = false) : set_(initially_set) {}

  void signal() {
    set_.store(true);
    // Both sides use sequentially consistent operations: either the waiter sees the flag before
    // it sleeps, or this side sees the sleeper and wakes it under the lock.
    if (sleepers_.load() > 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      wake_.notify_one();
    }
  }

  void wait() {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0;; i++) {
      if (set_.load(std::memory_order_relaxed) && set_.exchange(false)) return;
      if (i % 64 != 63) {
        relax();
        continue;
      }
      const auto waited = std::chrono::steady_clock::now() - start;
      if (waited > kPollTime) break;
      if (waited > kSpinTime) std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    sleepers_.fetch_add(1);
    wake_.wait(lock, [this] { return set_.exchange(false); });
    sleepers_.fetch_sub(1);
  }

  void reset() { set_.store(false); }

 private:
  static constexpr std::chrono::microseconds kSpinTime{50};
  static constexpr std::chrono::microseconds kPollTime{300};

  static void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  std::atomic<bool> set_;
  std::atomic<int> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
};

}  // namespace mv::compositor
