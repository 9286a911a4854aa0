#include "system/background_copy.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <system_error>
#include <vector>

#include "common/checksum.h"
#include "core/engine.h"
#include "platform/durable_file.h"
#include "system/system_state.h"

namespace mv {

namespace fs = std::filesystem;

// One copy under way: written under a temporary name, so that a failed or cancelled copy leaves
// nothing under the target.
struct CopyJob {
  std::ifstream in;
  std::ofstream out;
  fs::path part;
  fs::path to;
  std::vector<char> buffer;
  uint32_t started_ms = 0;  // on the engine clock: a stepped copy does chunk k at k ms
  int64_t chunks = 0;

  ~CopyJob() {
    if (!part.empty()) {
      out.close();
      std::error_code ec;
      fs::remove(part, ec);
    }
  }
};

namespace {

constexpr size_t kChunk = 16 * 1024;

void set_state(EngineLock& lock, BackgroundCopy& c, int32_t state) {
  EngineLockGuard guard(lock);
  c.state = state;
}

// Opens both files and sets the state to copying; false after setting it to failed.
bool open_job(EngineLock& lock, BackgroundCopy& c, CopyJob& job, const fs::path& from,
              const fs::path& to) {
  job.in.open(from, std::ios::binary);
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  job.to = to;
  std::string part;
  std::string error;
  if (platform::make_temporary_file(to.string(), part, error)) {
    job.part = part;  // made so that no link was followed; written through the stream from here
    job.out.open(job.part, std::ios::binary | std::ios::trunc);
  }
  const uintmax_t total = fs::file_size(from, ec);
  if (!job.in || !job.out || ec) {
    set_state(lock, c, -1);
    return false;
  }
  job.buffer.resize(kChunk);
  EngineLockGuard guard(lock);
  c.total = static_cast<int64_t>(total);
  c.copied = 0;
  c.crc = 0;
  c.state = 1;
  return true;
}

// Copies the next chunk; false once the copy is over (finished, failed or cancelled), its state
// then set.
bool copy_chunk(EngineLock& lock, BackgroundCopy& c, CopyJob& job) {
  job.in.read(job.buffer.data(), static_cast<std::streamsize>(job.buffer.size()));
  const std::streamsize n = job.in.gcount();
  bool failed = false;
  if (n > 0) {
    job.out.write(job.buffer.data(), n);
    failed = !job.out;
    EngineLockGuard guard(lock);
    c.copied += n;
    c.crc = crc32(c.crc, job.buffer.data(), static_cast<size_t>(n));
  }
  job.chunks++;
  const bool cancelled = c.cancel.exchange(false);
  if (!failed && !cancelled && n > 0 && job.in) {
    return true;
  }
  job.out.close();
  if (failed || cancelled || !job.out || job.in.bad()) {
    set_state(lock, c, -1);
    return false;  // the job's end removes the part
  }
  std::error_code ec;
  fs::rename(job.part, job.to, ec);
  if (!ec) {
    job.part.clear();
  }
  set_state(lock, c, ec ? -1 : 9);
  return false;
}

// The copy thread: it touches only the copy's state and the lock that guards it.
void copy_on_thread(EngineLock& lock, BackgroundCopy& c, fs::path from, fs::path to) {
  CopyJob job;
  if (!open_job(lock, c, job, from, to)) {
    return;
  }
  while (copy_chunk(lock, c, job)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

void start_background_copy(Engine& engine, const fs::path& from, const fs::path& to) {
  BackgroundCopy& c = engine.system->copy;
  advance_background_copy(engine);
  {
    EngineLockGuard guard(engine.lock);
    if (c.state == 1) {
      return;
    }
  }
  if (c.thread.joinable()) {
    c.thread.join();
  }
  {
    EngineLockGuard guard(engine.lock);
    c.state = 1;  // copying from now on, so that a script that asks at once does not see 0
    c.cancel = false;
  }
  // Headless, the copy moves with the engine's clock, so every run copies alike.
  if (std::strcmp(engine.platform.backend, "headless") == 0) {
    c.stepped = std::make_unique<CopyJob>();
    c.stepped->started_ms = engine.platform.clock->now_ms();
    if (!open_job(engine.lock, c, *c.stepped, from, to)) {
      c.stepped.reset();
      return;
    }
    advance_background_copy(engine);
    return;
  }
  c.thread = std::thread(copy_on_thread, std::ref(engine.lock), std::ref(c), from, to);
}

void advance_background_copy(Engine& engine) {
  BackgroundCopy& c = engine.system->copy;
  if (!c.stepped) {
    return;
  }
  CopyJob& job = *c.stepped;
  const uint32_t elapsed = engine.platform.clock->now_ms() - job.started_ms;
  while (job.chunks <= static_cast<int64_t>(elapsed)) {
    if (!copy_chunk(engine.lock, c, job)) {
      c.stepped.reset();
      return;
    }
  }
}

BackgroundCopy::BackgroundCopy() = default;

BackgroundCopy::~BackgroundCopy() {
  if (thread.joinable()) {
    cancel = true;
    thread.join();
  }
}

SystemState::SystemState() = default;
SystemState::~SystemState() = default;

}  // namespace mv
