/*
 * Relaxes overlapping circles in place, pair by pair; a push can create new overlaps, so whole
 * rounds repeat until one moves nothing.
 */
#include "system/circles.h"

#include <algorithm>
#include <cmath>

namespace mv {

namespace {

constexpr double kTolerance = 0.01;
constexpr int kMaxRounds = 1000;

}  // namespace

int resolve_circle_overlaps(const CircleArrays& c) {
  // The shortest span sets the count, so no index leaves any array.
  const size_t n = std::min({c.x.size(), c.y.size(), c.active.size(), c.radius.size(), c.moves.size()});
  for (int round = 0; round < kMaxRounds; round++) {
    bool moved = false;
    for (size_t i = 0; i < n; i++) {
      for (size_t j = i + 1; j < n && c.active[i] != 0; j++) {
        if (c.active[j] == 0) {
          continue;
        }
        double dx = c.x[j] - c.x[i];
        double dy = c.y[j] - c.y[i];
        const double distance = std::sqrt(dx * dx + dy * dy);
        const double overlap = c.radius[i] + c.radius[j] - distance;
        if (!(overlap > kTolerance)) {
          continue;  // also skips NaN positions or radii
        }
        if (distance > 0) {
          dx /= distance;
          dy /= distance;
        } else {
          dx = 1;
          dy = 0;
        }
        // Radii 5 and 5 with centres 8 apart overlap by 2: each moves 1, leaving them 10 apart.
        const double half = overlap / 2;
        c.x[i] -= dx * half;
        c.y[i] -= dy * half;
        c.x[j] += dx * half;
        c.y[j] += dy * half;
        c.moves[i]++;
        c.moves[j]++;
        moved = true;
      }
    }
    if (!moved) {
      // The quiet round is not counted: 0 means nothing overlapped.
      return round;
    }
  }
  return kMaxRounds;
}

}  // namespace mv
