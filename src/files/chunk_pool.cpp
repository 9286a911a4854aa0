/*
 * Runs compression jobs on worker threads, or directly in submit when there are none. The queue
 * holds bare pointers, so the caller must keep a job alive and leave it alone from submit until
 * wait returns.
 */
#include "files/chunk_pool.h"

#include "files/pack_compress.h"

namespace mv {

void run_chunk_job(ChunkJob& job) {
  job.plain_adler = zlib_adler32(1, job.plain);
  if (job.level <= 0) {
    job.ok = true;
    return;
  }
  // Deflated into a worst-case buffer kept by the thread; the job keeps only what it needs.
  thread_local std::vector<uint8_t> scratch;
  job.ok = deflate_chunk(job.dictionary, job.plain, job.last, job.level, scratch);
  job.compressed.assign(scratch.begin(), scratch.end());
  job.compressed_adler = zlib_adler32(1, job.compressed);
}

ChunkPool::ChunkPool(int threads) {
  for (int i = 0; i < threads; i++) {
    threads_.emplace_back([this] { work(); });
  }
}

ChunkPool::~ChunkPool() {
  {
    // Set under the lock, so a worker between its test and its sleep cannot miss the wake-up.
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& t : threads_) {
    t.join();
  }
}

void ChunkPool::submit(ChunkJob* job) {
  if (threads_.empty()) {
    run_chunk_job(*job);
    job->done = true;
    return;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back(job);
  }
  work_ready_.notify_one();
}

void ChunkPool::wait(ChunkJob* job) {
  std::unique_lock<std::mutex> hold(lock_);
  job_done_.wait(hold, [job] { return job->done; });
}

void ChunkPool::work() {
  for (;;) {
    ChunkJob* job = nullptr;
    {
      std::unique_lock<std::mutex> hold(lock_);
      work_ready_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
      // An empty queue here means the pool is stopping; jobs still queued are finished first.
      if (queue_.empty()) {
        return;
      }
      job = queue_.front();
      queue_.pop_front();
    }
    // Run without the lock, so that workers can compress side by side.
    run_chunk_job(*job);
    {
      std::lock_guard<std::mutex> hold(lock_);
      job->done = true;
    }
    // Wakes all waiters, since each may wait for a different job.
    job_done_.notify_all();
  }
}

}  // namespace mv
