/*
 * Reads the wall clock as local calendar fields, and moves such a time forward or back by whole
 * seconds.
 */
#include <ctime>

#include "platform/clock.h"

namespace mv::platform {

WallTime local_time_now() {
  WallTime t;
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm tm{};
  if (localtime_r(&now.tv_sec, &tm) != nullptr) {
    t = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
         static_cast<int>(now.tv_nsec / 1000000)};
  }
  return t;
}

WallTime add_seconds(const WallTime& t, int64_t seconds) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // The fields are treated as UTC both ways, so no daylight saving step shifts the sum: 23:59:50
  // plus 15 gives 00:00:05 on the next day.
  std::time_t base = timegm(&tm);
  std::time_t later = base + static_cast<std::time_t>(seconds);
  std::tm out{};
  if (base == static_cast<std::time_t>(-1) || gmtime_r(&later, &out) == nullptr) {
    return t;
  }
  return {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec,
          t.millisecond};
}

}  // namespace mv::platform
