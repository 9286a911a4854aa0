// SYSTEM 30001: pushes apart circles that overlap, over parallel arrays.
#pragma once

#include <cstdint>
#include <span>

namespace mv {

struct CircleArrays {
  std::span<double> x;
  std::span<double> y;
  std::span<const int64_t> active;  // circles with 0 stay where they are and push nothing
  std::span<const double> radius;
  std::span<int64_t> moves;  // counts how often each circle was moved
};

// Every pair of active circles whose overlap is more than 0.01 is moved apart along the line
// through their centres, each by half the overlap (coincident centres part along x, the lower
// index to the left), pair by pair in index order, until no pair overlaps by more than 0.01 or
// 1000 rounds have run. Returns the rounds run.
int resolve_circle_overlaps(const CircleArrays& circles);

}  // namespace mv
