// A filter's rows cut over the compositor's workers (job 1). Every row of a result depends only
// on the source, so the bytes are the same for any number of workers.
#pragma once

#include <cstdint>

#include "compositor/worker_pool.h"

namespace mv::effect {

// Runs rows(first, end) over [0, rows) on `pool`, or on the calling thread when there is none or
// it has stopped. `rows` writes only its own rows; `row_bytes` is what one row writes.
template <class Rows>
void over_rows(compositor::WorkerPool* pool, int rows, int64_t row_bytes, const Rows& f) {
  if (rows <= 0) return;
  if (pool != nullptr && compositor::run_rows(*pool, 0, rows, row_bytes, f).empty()) return;
  f(0, rows);
}

}  // namespace mv::effect
