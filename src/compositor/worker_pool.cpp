#include "compositor/worker_pool.h"

#include <algorithm>

namespace mv::compositor {

int compositor_worker_count(int setting, int processors) {
  return std::max(1, std::min(setting, std::max(1, processors)));
}

RowRange worker_rows(int first_row, int end_row, int workers, int w) {
  const int64_t rows = end_row - first_row;
  auto boundary = [&](int k) { return first_row + static_cast<int>(rows * k / workers); };
  return {boundary(w), boundary(w + 1)};
}

WorkerPool::WorkerPool(const Blender& blender, int workers) : blender_(blender) {
  const int count = std::max(1, workers);
  workers_.reserve(static_cast<size_t>(count));
  for (int w = 0; w < count; w++) {
    auto worker = std::make_unique<Worker>();
    worker->index = w;
    workers_.push_back(std::move(worker));
  }
  for (auto& worker : workers_) {
    worker->thread = std::thread(&WorkerPool::work, this, std::ref(*worker));
  }
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::work(Worker& worker) {
  for (;;) {
    worker.start.wait();
    // Cleared here, before accepting, so the caller's later wait cannot see the last job's signal.
    worker.finished.reset();
    worker.accepted.signal();
    if (stopping_.load(std::memory_order_acquire)) break;
    run_job_rows(blender_, worker.job, worker.rows.first, worker.rows.end);
    worker.finished.signal();
  }
  worker.finished.signal();
}

std::string WorkerPool::run(const Job& job) {
  if (std::string fault = check_job(job); !fault.empty()) return fault;
  if (stopping_.load(std::memory_order_acquire)) {
    return "compositor: the worker pool has stopped; job " +
           std::to_string(static_cast<int>(job.type)) + " was not run";
  }
  const int count = worker_count();
  // Hand the blocks over one by one: a worker has taken its block before the next is written.
  for (auto& worker : workers_) {
    worker->job = job;
    worker->rows = worker_rows(job.first_row, job.end_row, count, worker->index);
    worker->start.signal();
    worker->accepted.wait();
  }
  for (auto& worker : workers_) worker->finished.wait();
  return {};
}

void WorkerPool::stop() {
  std::lock_guard<std::mutex> lock(stop_mutex_);
  if (joined_) return;
  stopping_.store(true, std::memory_order_release);
  for (auto& worker : workers_) worker->start.signal();
  for (auto& worker : workers_) worker->thread.join();
  joined_ = true;
}

}  // namespace mv::compositor
