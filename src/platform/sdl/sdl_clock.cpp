#include <ctime>

#include "platform/sdl/sdl_platform.h"

namespace mv::platform {

uint32_t SdlClock::now_ms() { return SDL_GetTicks(); }

void SdlClock::sleep_ms(uint32_t ms) { SDL_Delay(ms); }

WallTime SdlClock::wall_time() {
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

}  // namespace mv::platform
