// One engine for every input of a picture fuzz target. Reports only update its message after the
// first; the information log goes nowhere, so the run measures the reader.
#pragma once

#include <cstdlib>

#include "graphics/picture.h"
#include "support/test_engine.h"

namespace mv::test {

inline Engine& fuzz_engine() {
  static TestEngine* t = [] {
    auto* e = new TestEngine;
    e->engine.logs.info_path = (e->dir / "no-such-folder" / "info.txt").string();
    return e;
  }();
  return t->engine;
}

// A decoded picture must satisfy what the display code relies on.
inline void check_picture(const Picture& p) {
  bool ok = p.width >= 1 && p.width <= kMaxPictureSide && p.height >= 1 &&
            p.height <= kMaxPictureSide &&
            p.pixels.size() == size_t(p.width) * 4 * (size_t(p.height) + 1) + 4;
  if (!ok) {
    std::abort();
  }
}

}  // namespace mv::test
