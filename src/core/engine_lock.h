// The engine-wide recursive lock: guards the threads' state bytes, the sound request ring, the two
// logs and the background-copy progress. Display objects, variables and the object tree belong to
// the frame-tick thread and take no lock.
#pragma once

#include <mutex>

namespace mv {

using EngineLock = std::recursive_mutex;
using EngineLockGuard = std::lock_guard<std::recursive_mutex>;

}  // namespace mv
