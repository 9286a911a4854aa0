#include "system/background_copy.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <system_error>
#include <vector>

#include "common/checksum.h"
#include "core/engine.h"
#include "system/system_state.h"

namespace mv {

namespace {

constexpr size_t kChunk = 16 * 1024;

void set_state(EngineLock& lock, BackgroundCopy& c, int32_t state) {
  EngineLockGuard guard(lock);
  c.state = state;
}

// The copy thread: it touches only the copy's state and the lock that guards it.
void copy_file(EngineLock& lock, BackgroundCopy& c, std::filesystem::path from,
               std::filesystem::path to) {
  std::ifstream in(from, std::ios::binary);
  std::error_code ec;
  std::filesystem::create_directories(to.parent_path(), ec);
  // Written under a temporary name: a failed or cancelled copy leaves nothing under the target.
  const std::filesystem::path part = to.string() + ".part";
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  const uintmax_t total = std::filesystem::file_size(from, ec);
  if (!in || !out || ec) {
    std::filesystem::remove(part, ec);
    set_state(lock, c, -1);
    return;
  }
  {
    EngineLockGuard guard(lock);
    c.total = static_cast<int64_t>(total);
    c.copied = 0;
    c.crc = 0;
    c.state = 1;
  }
  std::vector<char> buffer(kChunk);
  bool cancelled = false;
  bool failed = false;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize n = in.gcount();
    if (n <= 0) {
      break;
    }
    out.write(buffer.data(), n);
    failed = !out;
    {
      EngineLockGuard guard(lock);
      c.copied += n;
      c.crc = crc32(c.crc, buffer.data(), static_cast<size_t>(n));
    }
    cancelled = c.cancel.exchange(false);
    if (cancelled || failed) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  out.close();
  if (failed || !out || in.bad()) {
    std::filesystem::remove(part, ec);
    set_state(lock, c, -1);
    return;
  }
  std::filesystem::rename(part, to, ec);
  set_state(lock, c, ec ? -1 : 9);
}

}  // namespace

void start_background_copy(Engine& engine, const std::filesystem::path& from,
                           const std::filesystem::path& to) {
  BackgroundCopy& c = engine.system->copy;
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
  c.thread = std::thread(copy_file, std::ref(engine.lock), std::ref(c), from, to);
}

SystemState::~SystemState() {
  if (copy.thread.joinable()) {
    copy.cancel = true;
    copy.thread.join();
  }
}

}  // namespace mv
