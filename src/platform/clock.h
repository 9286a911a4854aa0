// The millisecond clock and sleep. The engine times frames, fades and timers with it, so tests
// run on a virtual clock that only moves when the engine sleeps.
#pragma once

#include <cstdint>

namespace mv::platform {

// Local calendar time, as the log headers and the save data show it.
struct WallTime {
  int year = 2000;  // full year
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;  // 0..999
};

// The local time now, from the system; what log headers show whatever clock the engine runs on.
WallTime local_time_now();

// Seconds added to a calendar time (no time zone or daylight saving: the time as written).
WallTime add_seconds(const WallTime& t, int64_t seconds);

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; wraps like a 32-bit multimedia clock. Called very often.
  virtual uint32_t now_ms() = 0;
  virtual void sleep_ms(uint32_t ms) = 0;
  // The calendar time scripts see.
  virtual WallTime wall_time() = 0;
};

}  // namespace mv::platform
