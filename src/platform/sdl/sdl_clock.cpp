/*
 * Takes ticks and sleeps from SDL, and wall time from local_time_now.
 */
#include "platform/sdl/sdl_platform.h"

namespace mv::platform {

// The count wraps to 0 after about 49 days.
uint32_t SdlClock::now_ms() { return SDL_GetTicks(); }

void SdlClock::sleep_ms(uint32_t ms) { SDL_Delay(ms); }

WallTime SdlClock::wall_time() { return local_time_now(); }

}  // namespace mv::platform
