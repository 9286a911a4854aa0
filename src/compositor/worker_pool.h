// The compositor's worker threads. The caller describes one job for a run of rows; the run is cut
// into bands of whole rows, the caller and the workers take bands until none is left, and run()
// returns once every band is done, so jobs never overlap.
//
// The caller works too and never waits for a worker that has not taken a band: a worker that is
// slow to wake only misses the job. A job too small to be worth a hand-off is not cut at all and
// runs on the caller alone. When a worker that took a band kept the caller waiting long (the
// processors are busy with other programs), the next jobs run on the caller alone for a while.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "compositor/blender.h"
#include "compositor/jobs.h"

namespace mv::compositor {

// The caller and its helper threads together: 1 when multi-threading is switched off, otherwise
// min(setting, max(1, processors)), and never below 1.
int compositor_worker_count(int setting, int processors, bool multi_threading);

struct RowRange {
  int first;
  int end;
};

// Band k of the run [first_row, end_row) of H rows cut into `bands`:
// [first_row + H k / bands, first_row + H (k + 1) / bands), truncating.
RowRange band_rows(int first_row, int end_row, int bands, int k);

// Below this many bytes a band is not worth handing to another thread.
inline constexpr int64_t kMinBandBytes = 128 * 1024;
// Bands per worker: a few, so that a worker that starts late still gets work.
inline constexpr int kBandsPerWorker = 3;

// How many bands a job of `rows` rows of `row_bytes` bytes is cut into on `workers` workers: one
// per `min_band_bytes`, so 1 (the caller alone) for a small job; at most kBandsPerWorker *
// workers, and never more than the rows.
int job_bands(int rows, int64_t row_bytes, int workers, int64_t min_band_bytes = kMinBandBytes);

class WorkerPool {
 public:
  // `workers` counts the caller: workers - 1 threads are started (none for 1). `blender` must
  // outlive the pool. Tests make bands of small jobs with a smaller `min_band_bytes`.
  WorkerPool(const Blender& blender, int workers, int64_t min_band_bytes = kMinBandBytes);
  ~WorkerPool();  // stop()
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Checks the job, runs it and returns when every row is done. Returns what is wrong with a job
  // that fails check_job (nothing is run), or that the pool has stopped. One caller at a time;
  // called for every object blended into a frame.
  std::string run(const Job& job);

  // Ends every helper thread and waits for them. Safe while idle, while another thread is inside
  // run() (that run finishes its rows on its own thread), and more than once.
  void stop();

  int worker_count() const { return static_cast<int>(threads_.size()) + 1; }

 private:
  void work();
  // Takes bands of the job being handed out until none is left; false when there was none.
  bool take_bands();

  const Blender& blender_;
  const int64_t min_band_bytes_;
  std::vector<std::thread> threads_;

  Job job_;  // written by the caller before a job is published, read by whoever takes a band
  // The job being handed out: generation << 32 | bands << 16 | next band.
  std::atomic<uint64_t> bands_{0};
  std::atomic<uint32_t> bands_done_{0};
  std::atomic<uint32_t> generation_{0};  // a new job, or the stop
  std::atomic<int> sleeping_workers_{0};
  std::atomic<int> caller_sleeping_{0};
  std::atomic<bool> stopping_{false};
  // The caller's: until then, jobs run without the workers.
  std::chrono::steady_clock::time_point alone_until_{};
  std::mutex stop_mutex_;  // one stop() joins the threads, a second one waits for it
  bool joined_ = false;
};

// Runs `rows(first, end)` over [first_row, end_row) on the pool as job 1. `rows` must write only
// the rows it is given; `row_bytes` is what one row writes. What WorkerPool::run returns.
template <class Rows>
std::string run_rows(WorkerPool& pool, int first_row, int end_row, int64_t row_bytes,
                     const Rows& rows) {
  Job job;
  job.type = JobType::row_function;
  job.first_row = first_row;
  job.end_row = end_row;
  job.rows.run = [](const void* context, int first, int end) {
    (*static_cast<const Rows*>(context))(first, end);
  };
  job.rows.context = &rows;
  job.rows.row_bytes = row_bytes;
  return pool.run(job);
}

}  // namespace mv::compositor
