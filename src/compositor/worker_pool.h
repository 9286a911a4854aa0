// The compositor's worker threads. The caller describes one job for a run of rows; the pool splits
// the run between its workers, every worker runs the job on its own rows, and run() returns once
// all have finished, so jobs never overlap.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "compositor/auto_reset_event.h"
#include "compositor/blender.h"
#include "compositor/jobs.h"

namespace mv::compositor {

// min(setting, max(1, processors)), and never below 1: a pool without workers would compose
// nothing.
int compositor_worker_count(int setting, int processors);

struct RowRange {
  int first;
  int end;
};

// Worker w's part of the run [first_row, end_row) of H rows split between N workers:
// [first_row + H w / N, first_row + H (w + 1) / N), truncating. With two workers worker 0 gets
// H / 2 rows and worker 1 the rest, so a single row goes to worker 1.
RowRange worker_rows(int first_row, int end_row, int workers, int w);

class WorkerPool {
 public:
  // Starts `workers` threads (at least 1). `blender` must outlive the pool.
  WorkerPool(const Blender& blender, int workers);
  ~WorkerPool();  // stop()
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Checks the job, runs it on every worker's rows and returns when all have finished. Returns
  // what is wrong with a job that fails check_job (nothing is run), or that the pool has stopped.
  // One caller at a time. It runs for every object blended into a frame, which is why the
  // hand-over events poll briefly before they sleep.
  std::string run(const Job& job);

  // Ends every worker and waits for the threads. Safe while idle, while another thread is inside
  // run() (that run returns, possibly with rows not done), and more than once.
  void stop();

  int worker_count() const { return static_cast<int>(workers_.size()); }

 private:
  struct Worker {
    int index = 0;
    Job job;                       // written by the caller before start, read by the worker
    RowRange rows{0, 0};
    AutoResetEvent start;
    AutoResetEvent accepted;
    AutoResetEvent finished{true};
    std::thread thread;
  };

  void work(Worker& worker);

  const Blender& blender_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<bool> stopping_{false};
  std::mutex stop_mutex_;  // one stop() joins the threads, a second one waits for it
  bool joined_ = false;
};

}  // namespace mv::compositor
