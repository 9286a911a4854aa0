// The sound thread: a real thread on the SDL backend; on the headless backend its passes run on
// the virtual clock whenever the engine sleeps, so a headless run with sound is deterministic.
// Also the script side of the request ring.
#pragma once

#include <cstdint>

#include "sound/sound_state.h"

namespace mv::sound {

// Allocates the ring's name buffers and starts the thread (or its passes on the clock).
void start_sound_thread(Engine& engine);
// Waits until the thread has seen the halted flag and finished; nothing if it never started.
void wait_for_sound_thread(Engine& engine);

// Queues a request under the engine lock: the slot's index, or -1 after reporting 110200 when
// the ring is full (the request is dropped).
int queue_request(Engine& engine, Node* target, Request operation, int32_t value,
                  const char* name = nullptr);
// Polls with 1 ms sleeps, outside the lock, until the slot has been served.
void wait_until_served(Engine& engine, int slot);
// Polls until the object is idle.
void wait_until_idle(Engine& engine, const SoundObject& object);

}  // namespace mv::sound
