// The request handlers the sound thread runs for each slot of the ring.
#include <algorithm>
#include <cstring>

#include "core/engine.h"
#include "sound/sound_pass.h"
#include "sound/sound_playback.h"
#include "sound/stream_decoder.h"

namespace mv::sound {

namespace {

// Change per unit of duration, scaled by 1024 so that slow fades keep a fraction: 150 over 1000
// gives 150 * 1024 / 1000 = 153. Duration 0 would divide by zero, so the whole scaled change
// becomes the rate.
int32_t fade_rate(int32_t change, int32_t duration) {
  return duration == 0 ? change * 1024 : static_cast<int32_t>(int64_t{change} * 1024 / duration);
}

// Opens the decoder; a refused file leaves its name and the reason for the error report.
int open_decoder(Engine& engine, SoundObject& o) {
  const int r = open_stream(o, engine.sound->device);
  if (r != 0 && !o.refusal.empty()) {
    engine.sound->error_detail = std::string(o.file_name.data()) + ": " + o.refusal;
  }
  return r;
}

// Leaves file_name alone, which lets a later Play load the same file again. The level is dropped
// while the device buffer still exists; release_sound then frees it.
void reset_to_idle(Engine& engine, Node* node, SoundObject& o) {
  silence(engine, node);
  release_sound(o);
  o.state = SoundPhase::Idle;
}

int serve_load(Engine& engine, Node* node, SoundObject& o, const RequestSlot& slot) {
  // A busy object is only cleared, and the result is 0 with the slot's name still unread; loading
  // happens in a call that finds the object Idle.
  if (o.state != SoundPhase::Idle) {
    reset_to_idle(engine, node, o);
    return 0;
  }
  std::memset(o.file_name.data(), 0, o.file_name.size());
  std::strncpy(o.file_name.data(), slot.name.get(), kRequestNameBytes - 1);
  o.loops_remaining = 0;
  o.last_filled_half = 1;
  o.pan = kSoundPanCentre;
  o.frequency = 256;
  o.start_position = 0;
  o.loop_back_position = 0;
  o.loop_end = 0;
  o.bytes_played = 0;
  if (const int r = load_sound_data(engine, node, o); r != 0) {
    return r;
  }
  if (const int r = open_decoder(engine, o); r != 0) {
    return r;
  }
  // Set last, so a failed read or a refused file returns earlier and leaves the object Idle.
  o.state = SoundPhase::Loaded;
  return 1;
}

int serve_play(Engine& engine, Node* node, SoundObject& o, int32_t duration) {
  o.fade_duration = duration;
  const uint32_t now = sound_now(engine);
  switch (o.state) {
    case SoundPhase::Idle: {
      // Unload empties the name, so a Play after it ends here and starts nothing.
      if (o.file_name[0] == '\0') {
        return 1;
      }
      o.last_filled_half = 1;
      o.start_position = 0;
      o.bytes_played = 0;
      if (const int r = load_sound_data(engine, node, o); r != 0) {
        return r;
      }
      if (const int r = open_decoder(engine, o); r != 0) {
        return r;
      }
      const int r = start_playback(engine, node, o, -110);
      return r < 0 ? r : 1;
    }
    case SoundPhase::Loaded: {
      const int r = start_playback(engine, node, o, -120);
      return r < 0 ? r : 1;
    }
    case SoundPhase::FadingIn:
      o.fade_start_time = now;
      o.fade_done_time = 0;
      o.fade_from = o.level;
      o.fade_rate = fade_rate(o.fade_target - o.reference_level, duration);
      return 1;
    case SoundPhase::Steady:
      o.fade_start_time = now;
      o.fade_done_time = 0;
      o.fade_from = o.level;
      // With level 50, fade_target 200 and duration 1000 the rate is 153. A target below the level
      // gives a negative rate, though the state still becomes FadingIn.
      o.fade_rate = fade_rate(o.fade_target - o.level, duration);
      o.state = SoundPhase::FadingIn;
      return 1;
    case SoundPhase::FadingOut:
      // Play during a fade-out drops the buffers and returns 0; a further call then takes the Idle
      // case and loads the file again from its kept name.
      reset_to_idle(engine, node, o);
      return 0;
  }
  return 1;
}

int serve_pause(Engine& engine, Node* node, SoundObject& o, int32_t value) {
  o.paused = static_cast<uint8_t>(value);
  // Other values, such as 2, are stored in the flag but pause or resume nothing.
  if (value != 0 && value != 1) {
    return 1;
  }
  const int r = walk_subtree(node, [&engine, value](Node* n) {
    return value == 1 ? pause_node(engine, n) : resume_node(engine, n);
  });
  return r < 0 ? r : 1;
}

void serve_stop(Engine& engine, SoundObject& o, int32_t duration) {
  if (o.state != SoundPhase::FadingIn && o.state != SoundPhase::Steady &&
      o.state != SoundPhase::FadingOut) {
    return;
  }
  // During a fade-in the slope is taken from reference_level, otherwise from the current level;
  // fade_from is the current level either way. Stopping a steady sound at 200 over 1000 gives -200
  // * 1024 / 1000 = -204, truncated toward zero.
  const int32_t from = o.state == SoundPhase::FadingIn ? o.reference_level : o.level;
  o.fade_duration = duration;
  o.fade_start_time = sound_now(engine);
  o.fade_done_time = 0;
  o.fade_from = o.level;
  o.fade_target = 0;
  o.fade_rate = fade_rate(-from, duration);
  o.state = SoundPhase::FadingOut;
}

}  // namespace

int serve_request(Engine& engine, RequestSlot& slot) {
  Node* node = slot.target;
  SoundObject* object = sound_of(node);
  if (object == nullptr) {
    return 1;
  }
  SoundObject& o = *object;
  // Loop, position, pan and frequency requests are dropped for an idle object; serve_load resets
  // those fields anyway. Level requests apply in any state.
  const bool loaded = o.state != SoundPhase::Idle;
  const int32_t v = slot.value;
  switch (slot.operation) {
    case Request::Load: return serve_load(engine, node, o, slot);
    case Request::Play: return serve_play(engine, node, o, v);
    case Request::Pause: return serve_pause(engine, node, o, v);
    case Request::Stop: serve_stop(engine, o, v); return 1;
    case Request::SetLevelNow:
      o.level = o.reference_level = o.fade_target = v;
      apply_level(engine, node, v);
      return 1;
    case Request::SetFadeTarget:
      o.reference_level = o.fade_target;
      o.fade_target = v;
      return 1;
    case Request::SetLoops:
      if (loaded) o.loops_remaining = v;
      return 1;
    case Request::SetLoopEnd:
      // The end cannot lie past the sound: 90000 on a total length of 60000 is stored as 60000.
      if (loaded) o.loop_end = static_cast<int32_t>(std::min<int64_t>(v, o.total_length));
      return 1;
    case Request::SetStartPosition:
      if (loaded) o.start_position = v;
      return 1;
    case Request::SetLoopBack:
      if (loaded) o.loop_back_position = v;
      return 1;
    case Request::SetPan:
      if (loaded) {
        o.pan = v;
        apply_pan(o);
      }
      return 1;
    case Request::SetFrequency:
      if (loaded) {
        o.frequency = v;
        apply_frequency(o);
      }
      return 1;
    case Request::Check: return 1;
    case Request::Unload:
      if (loaded) {
        o.file_name[0] = '\0';
        reset_to_idle(engine, node, o);
      }
      return 1;
    case Request::None: return 1;
  }
  return 1;
}

}  // namespace mv::sound
