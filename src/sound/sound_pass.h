// One pass of the sound thread, and the requests it serves.
#pragma once

#include "sound/sound_state.h"

namespace mv::sound {

// Focus mute, requests, fades, position tracking and refill, under the engine lock. 0, or a
// negative sound error number.
int sound_pass(Engine& engine);
// Serves one request: 1 done, 0 not finished (retried next pass), negative a sound error.
int serve_request(Engine& engine, RequestSlot& slot);

}  // namespace mv::sound
