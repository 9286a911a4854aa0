// The sound subsystem's state: the request ring the script side fills and the sound thread
// serves, the shared flags, the sound objects hung on the sound tree's nodes, and the MIDI
// plug-in.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/object_tree.h"
#include "platform/audio_midi_plugin.h"
#include "sound/sound_object.h"

namespace mv {

struct Engine;

namespace platform {
class Clock;
}

namespace sound {

enum class Request : uint8_t {
  None = 0,
  Load = 1,
  Play = 2,
  Pause = 3,
  Stop = 4,
  SetLevelNow = 5,
  SetFadeTarget = 6,
  SetLoops = 7,
  SetLoopEnd = 8,
  SetStartPosition = 9,
  SetLoopBack = 10,
  SetPan = 11,
  SetFrequency = 12,
  Check = 13,
  Unload = 14,
};

inline constexpr size_t kRingSlots = 256;
inline constexpr size_t kRequestNameBytes = 256;

struct RequestSlot {
  Node* target = nullptr;
  Request operation = Request::None;
  int32_t value = 0;
  std::unique_ptr<char[]> name;  // kRequestNameBytes, allocated once at start
  uint32_t done = 0;
};

enum ThreadState : int8_t { kThreadNeverStarted = -1, kThreadRunning = 0, kThreadFinished = 1 };

// The record under every node of the sound tree (a sound or a group).
struct SoundRecord final : NodeRecord {
  SoundObject object;
};

}  // namespace sound

struct SoundState {
  platform::AudioDevice* device = nullptr;  // engine.platform.audio; null: sound unavailable
  bool available = false;
  std::array<sound::RequestSlot, sound::kRingSlots> ring;
  uint32_t write_index = 0;
  uint32_t read_index = 0;
  bool focus_mute = false;
  int8_t thread_state = sound::kThreadNeverStarted;
  std::thread thread;  // the real sound thread; headless runs its passes on the virtual clock
  bool stepped = false;
  // A queued request wakes the thread at once instead of at its next pass; after each pass the
  // thread wakes the commands waiting for it.
  std::mutex wake_mutex;
  std::condition_variable wake;
  std::condition_variable passed;
  bool wake_pending = false;  // under wake_mutex
  uint64_t passes = 0;        // under wake_mutex
  bool pass_due = false;      // headless: the next sleep runs a pass first (under the engine lock)
  std::string error_detail;  // what a refused file holds, added to the sound error's report
  platform::MidiPlugin midi;
  int midi_voice = -1;        // the plug-in's voice in the mixer; -1 when it does not render there
  bool midi_playing = false;  // MIDI_PLAY play=1 was the last call (under the engine lock)
};

}  // namespace mv
