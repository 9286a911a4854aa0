#include "compositor/worker_pool.h"

#include <algorithm>
#include <chrono>

namespace mv::compositor {

namespace {

// Jobs of one frame follow each other within microseconds: a thread polls that long for the next
// change before it sleeps, and not longer, so that an idle pool costs nothing.
constexpr auto kSpinTime = std::chrono::microseconds(4);

// A worker preempted in the middle of its band keeps the caller waiting for a time slice of the
// system's scheduler. Waiting this much longer than the caller's own work means the processors
// are taken: no job is handed out for kAloneFactor times that wait, so that such waits cost a
// few percent at most, however long the jobs are (a whole frame is one job).
constexpr auto kLongWait = std::chrono::microseconds(50);
constexpr int kAloneFactor = 16;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Returns `value` once it differs from `old`: polled for up to kSpinTime, then slept on, counted
// in `sleepers` so that the side that changes it wakes sleepers only when there are some.
uint32_t await_change(const std::atomic<uint32_t>& value, uint32_t old, std::atomic<int>& sleepers) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1;; i++) {
    const uint32_t v = value.load(std::memory_order_acquire);
    if (v != old) return v;
    relax();
    if (i % 32 == 0 && std::chrono::steady_clock::now() - start > kSpinTime) break;
  }
  for (;;) {
    // Sequentially consistent on both sides: either the changer sees this sleeper, or this side
    // sees the change before it sleeps.
    sleepers.fetch_add(1);
    if (value.load() == old) value.wait(old);
    sleepers.fetch_sub(1);
    const uint32_t v = value.load(std::memory_order_acquire);
    if (v != old) return v;
  }
}

void wake_one(std::atomic<uint32_t>& value, const std::atomic<int>& sleepers) {
  if (sleepers.load() > 0) value.notify_one();
}

int unclaimed_bands(uint64_t word) {
  return static_cast<int>(word >> 16 & 0xFFFF) - static_cast<int>(word & 0xFFFF);
}

// What one row of the job touches, for the choice of bands. Plain copies are cut too: one
// processor alone does not reach the memory's speed.
int64_t row_bytes_of(const Job& job) {
  switch (job.type) {
    case JobType::blend_plain:
    case JobType::blend_mask:
    case JobType::blend_alpha:
    case JobType::blend_alpha_mask:
      return int64_t{job.blend.width} * 4;
    case JobType::scale_nearest:
    case JobType::scale_bilinear:
      return int64_t{job.scale.destination.width} * 4;
    case JobType::reduce_box:
      return int64_t{job.reduce.source.width} * 4 *
             std::max(1, job.reduce.destination.width > 0
                             ? job.reduce.source.width / job.reduce.destination.width
                             : 1);
    case JobType::row_function:
      return job.rows.row_bytes;
    case JobType::none:
      break;
  }
  return 0;
}

constexpr uint64_t band_word(uint64_t generation, uint64_t bands) {
  return generation << 32 | bands << 16;
}

}  // namespace

int compositor_worker_count(int setting, int processors, bool multi_threading) {
  if (!multi_threading) return 1;
  return std::max(1, std::min(setting, std::max(1, processors)));
}

RowRange band_rows(int first_row, int end_row, int bands, int k) {
  const int64_t rows = end_row - first_row;
  auto boundary = [&](int b) { return first_row + static_cast<int>(rows * b / bands); };
  return {boundary(k), boundary(k + 1)};
}

int job_bands(int rows, int64_t row_bytes, int workers, int64_t min_band_bytes) {
  if (workers <= 1 || rows <= 1 || row_bytes <= 0) return 1;
  const int64_t by_size = int64_t{rows} * row_bytes / std::max<int64_t>(1, min_band_bytes);
  const int64_t most = std::min<int64_t>(rows, int64_t{workers} * kBandsPerWorker);
  return static_cast<int>(std::clamp<int64_t>(by_size, 1, most));
}

WorkerPool::WorkerPool(const Blender& blender, int workers, int64_t min_band_bytes)
    : blender_(blender), min_band_bytes_(min_band_bytes) {
  const int helpers = std::max(1, workers) - 1;
  threads_.reserve(static_cast<size_t>(helpers));
  for (int w = 0; w < helpers; w++) threads_.emplace_back(&WorkerPool::work, this);
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::work() {
  // From the pool's first generation: a job or a stop published before this thread ran is seen.
  uint32_t seen = 0;
  for (;;) {
    seen = await_change(generation_, seen, sleeping_workers_);
    if (stopping_.load(std::memory_order_acquire)) return;
    // Each woken worker wakes the next while there is work for it, so that the composing
    // thread pays for one wake at most.
    if (unclaimed_bands(bands_.load(std::memory_order_acquire)) > 1) {
      wake_one(generation_, sleeping_workers_);
    }
    take_bands();
  }
}

bool WorkerPool::take_bands() {
  bool took = false;
  uint64_t word = bands_.load(std::memory_order_acquire);
  for (;;) {
    const int bands = static_cast<int>(word >> 16 & 0xFFFF);
    const int next = static_cast<int>(word & 0xFFFF);
    if (next >= bands) return took;
    // The generation in the word makes a claim on a job that has since been replaced fail.
    if (!bands_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
      continue;
    }
    // job_ stays as it is until every band of it is done, this one included.
    const RowRange r = band_rows(job_.first_row, job_.end_row, bands, next);
    run_job_rows(blender_, job_, r.first, r.end);
    took = true;
    bands_done_.fetch_add(1);
    wake_one(bands_done_, caller_sleeping_);
    word = bands_.load(std::memory_order_acquire);
  }
}

std::string WorkerPool::run(const Job& job) {
  if (std::string fault = check_job(job); !fault.empty()) return fault;
  if (stopping_.load(std::memory_order_acquire)) {
    return "compositor: the worker pool has stopped; job " +
           std::to_string(static_cast<int>(job.type)) + " was not run";
  }
  const int bands = threads_.empty()
                        ? 1
                        : job_bands(job.end_row - job.first_row, row_bytes_of(job), worker_count(),
                                    min_band_bytes_);
  const auto start = std::chrono::steady_clock::now();
  if (bands <= 1 || start < alone_until_) {
    run_job_rows(blender_, job, job.first_row, job.end_row);
    return {};
  }
  job_ = job;
  bands_done_.store(0, std::memory_order_relaxed);
  const uint64_t generation = (bands_.load(std::memory_order_relaxed) >> 32) + 1;
  bands_.store(band_word(generation & 0xFFFFFFFF, static_cast<uint64_t>(bands)),
               std::memory_order_release);
  generation_.fetch_add(1);
  wake_one(generation_, sleeping_workers_);
  take_bands();
  const uint32_t all = static_cast<uint32_t>(bands);
  uint32_t done = bands_done_.load(std::memory_order_acquire);
  if (done == all) return {};
  const auto own_done = std::chrono::steady_clock::now();
  while (done != all) done = await_change(bands_done_, done, caller_sleeping_);
  const auto end = std::chrono::steady_clock::now();
  if (end - own_done > (own_done - start) + kLongWait) {
    alone_until_ = end + kAloneFactor * (end - own_done);
  }
  return {};
}

void WorkerPool::stop() {
  std::lock_guard<std::mutex> lock(stop_mutex_);
  if (joined_) return;
  stopping_.store(true, std::memory_order_release);
  generation_.fetch_add(1);
  generation_.notify_all();
  for (std::thread& t : threads_) t.join();
  joined_ = true;
}

}  // namespace mv::compositor
