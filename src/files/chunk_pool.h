// Worker threads that compress chunks of entries for the pack writer. Jobs are taken in the order
// they are given; the writer waits for each in that order, so the output never depends on which
// thread ran what.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace mv {

struct ChunkJob {
  // In: the plain bytes and up to 32 KiB of the entry's bytes before them.
  std::vector<uint8_t> plain;
  std::vector<uint8_t> dictionary;
  bool last = false;  // the entry's last chunk
  int level = 0;      // 0: nothing to compress
  // Out.
  std::vector<uint8_t> compressed;
  uint32_t plain_adler = 1;
  uint32_t compressed_adler = 1;  // of `compressed`, when the job deflated
  bool ok = false;
  bool done = false;  // guarded by the pool's lock
};

class ChunkPool {
 public:
  // With 0 threads every job runs at once on the caller's thread.
  explicit ChunkPool(int threads);
  ~ChunkPool();
  ChunkPool(const ChunkPool&) = delete;
  ChunkPool& operator=(const ChunkPool&) = delete;

  void submit(ChunkJob* job);
  void wait(ChunkJob* job);

 private:
  void work();

  std::mutex lock_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::deque<ChunkJob*> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

// Fills the job's outputs.
void run_chunk_job(ChunkJob& job);

}  // namespace mv
