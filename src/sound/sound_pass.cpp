// One pass of the sound thread over the request ring and the sound tree.
#include "sound/sound_pass.h"

#include "core/engine.h"
#include "sound/sound_playback.h"
#include "sound/stream_decoder.h"
#include "ui/ui_state.h"

namespace mv::sound {

namespace {

// Without a UI there is no window to lose focus, so the answer is yes.
bool window_active(Engine& engine) {
  return engine.ui == nullptr || engine.ui->windows.records[0].active != 0;
}

// MIDI pauses and resumes with every other sound.
int pause_every_sound(Engine& engine, Node* root) {
  hold_midi(engine, true);
  return walk_siblings(root->first_child, [&engine](Node* n) { return pause_node(engine, n); });
}

int resume_every_sound(Engine& engine, Node* root) {
  hold_midi(engine, false);
  return walk_siblings(root->first_child, [&engine](Node* n) { return resume_node(engine, n); });
}

// Decides whether all sounds are held. A paused frame clock holds them in either mode; an inactive
// window does so only when the engine is not set to keep running. focus_mute remembers the choice,
// so a change is acted on once.
int update_focus_mute(Engine& engine, Node* root) {
  SoundState& s = *engine.sound;
  const bool paused = engine.frame_clock.paused != 0;
  int r = 0;
  if (engine.frame_clock.keep_running_when_inactive == 0) {
    // This branch runs on every pass while the clock is paused. pause_node returns at once for a
    // sound that already has a pause stamp, so only sounds started since then are affected.
    if (paused) {
      r = pause_every_sound(engine, root);
      s.focus_mute = true;
    } else if (!window_active(engine) && !s.focus_mute) {
      r = pause_every_sound(engine, root);
      s.focus_mute = true;
    } else if (window_active(engine) && s.focus_mute) {
      r = resume_every_sound(engine, root);
      s.focus_mute = false;
    }
  } else if (paused && !s.focus_mute) {
    r = pause_every_sound(engine, root);
    s.focus_mute = true;
  } else if (!paused && s.focus_mute) {
    r = resume_every_sound(engine, root);
    s.focus_mute = false;
  }
  return r;
}

// Serves requests in order until the ring is empty. An unfinished or failed request leaves
// read_index where it is, so it stays at the front and holds back those queued behind it. A slot
// without a target is simply marked done.
int serve_ring(Engine& engine) {
  SoundState& s = *engine.sound;
  while (s.read_index != s.write_index) {
    RequestSlot& slot = s.ring[s.read_index];
    if (slot.target != nullptr) {
      const int r = serve_request(engine, slot);
      if (r < 0) {
        return r;
      }
      if (r == 0) {
        return 0;
      }
    }
    slot.done = 1;
    s.read_index = (s.read_index + 1) % kRingSlots;
  }
  return 0;
}

// While quitting, every walk leaves the sounds it meets idle and nearly silent.
bool quit_node(Engine& engine, Node* node, SoundObject& o) {
  // True tells fade(), track() and refill() to leave the node alone. The stored level is not
  // changed, only the device volume.
  if (!engine.flags.halted || static_cast<int8_t>(o.state) <= 0) {
    return false;
  }
  apply_level(engine, node, 2);
  o.state = SoundPhase::Idle;
  return true;
}

// Three separate holds: the script's pause, a stamp left by pause_node, and the focus mute.
bool suspended(const Engine& engine, const SoundObject& o) {
  return o.paused != 0 || o.pause_stamp != 0 || engine.sound->focus_mute;
}

int fade(Engine& engine, Node* node) {
  SoundObject* o = sound_of(node);
  if (o == nullptr || quit_node(engine, node, *o) ||
      (o->state != SoundPhase::FadingIn && o->state != SoundPhase::FadingOut)) {
    return 0;
  }
  const uint32_t now = sound_now(engine);
  if (suspended(engine, *o)) {
    // Moves the fade's start forward by the time spent paused, so the fade goes on from where it
    // stood. The stamp moves to now as well, so the next pass adds only the time since this one.
    if (o->pause_stamp != 0) {
      o->fade_start_time += now - o->pause_stamp;
      o->pause_stamp = now == 0 ? 1 : now;
    }
    return 0;
  }
  // The signed difference stays right when the millisecond clock wraps. It is negative when the
  // start lies in the future, and a fade-in is then kept nearly silent.
  const int32_t elapsed = static_cast<int32_t>(now - o->fade_start_time);
  if (o->state == SoundPhase::FadingIn && elapsed < 0) {
    apply_level(engine, node, 2);
    return 0;
  }
  // fade_rate is the change per millisecond times 1024. From 0 to 256 in 1000 ms the rate is 262,
  // so 500 ms gives 127. The rate is rounded down, so 256 is reached at 1001 ms.
  int64_t level = o->fade_from + int64_t{elapsed} * o->fade_rate / 1024;
  // Without a fade the target holds from the pass that started the sound, so its first
  // milliseconds are not lost to a pass at level 0.
  if (o->fade_duration == 0 || (o->fade_rate >= 0 && level >= o->fade_target) ||
      (o->fade_rate < 0 && level <= o->fade_target)) {
    level = o->fade_target;
    o->fade_done_time = now;
  }
  o->level = static_cast<int32_t>(level);
  apply_level(engine, node, o->level);
  // fade_done_time serves as a mark for this pass and is cleared at once. A finished fade-in
  // becomes steady, while a finished fade-out releases the sound.
  if (o->fade_done_time != 0) {
    o->fade_done_time = 0;
    if (o->state == SoundPhase::FadingIn) {
      o->state = SoundPhase::Steady;
    } else {
      release_sound(*o);
      o->state = SoundPhase::Idle;
    }
  }
  return 0;
}

// Advances bytes_played by what the device has played and compares it, in milliseconds, with the
// loop end. Reaching the end counts one play.
int track(Engine& engine, Node* node) {
  SoundObject* o = sound_of(node);
  if (o == nullptr || quit_node(engine, node, *o) || !sounding(*o) || suspended(engine, *o)) {
    return 0;
  }
  uint32_t cursor = 0;
  uint32_t write = 0;
  if (const int r = read_cursors(*o, -310, -320, cursor, write); r != 0) {
    return r;
  }
  const int64_t p = o->bytes_played + take_cursor_delta(*o, cursor);
  const int64_t ms = o->byte_rate == 0 ? 0 : p * 1000 / o->byte_rate;
  if (ms < o->loop_end) {
    o->bytes_played = p;
    return 0;
  }
  o->plays_completed += 1;
  // The count is at least 1 here, so a request of 0 plays never matches and the sound loops
  // endlessly.
  if (o->plays_completed == o->plays_requested) {
    o->bytes_played = 0;
    release_sound(*o);
    o->state = SoundPhase::Idle;
  } else {
    // What was heard past the loop end already belongs to the next pass; dropping it would
    // leave the position a little further behind the sound at every loop.
    const int64_t past_end = p - int64_t{o->loop_end} * o->byte_rate / 1000;
    // At 176400 bytes per second with a loop end of 1000 ms, a position of 180000 is 3600 past the
    // end. With a loop back to 500 ms the new position is 88200 + 3600 = 91800.
    o->bytes_played = int64_t{o->loop_back_position} * o->byte_rate / 1000 + past_end;
  }
  return 0;
}

int refill(Engine& engine, Node* node) {
  SoundObject* o = sound_of(node);
  if (o == nullptr || quit_node(engine, node, *o) || !sounding(*o) || suspended(engine, *o)) {
    return 0;
  }
  uint32_t play = 0;
  uint32_t write = 0;
  if (const int r = read_cursors(*o, -330, -340, play, write); r != 0) {
    return r;
  }
  // The buffer is filled one half at a time, and the half written is the one the write cursor is
  // not in. last_filled_half keeps a half from being filled twice during the same stay of the
  // cursor. A cursor exactly at the middle waits for another pass.
  const uint32_t half = o->buffer_size / 2;
  if (o->last_filled_half == 1 && write < half) {
    o->last_filled_half = 2;
    o->write_offset = half;
    return fill_half(*o);
  }
  if (o->last_filled_half == 2 && write > half) {
    o->last_filled_half = 1;
    o->write_offset = 0;
    return fill_half(*o);
  }
  return 0;
}

}  // namespace

// Requests come before fades so that a sound started in this pass gets its volume in the same
// pass. A negative result from a step skips the steps after it.
int sound_pass(Engine& engine) {
  Node* root = engine.trees.sound.root;
  if (root == nullptr) {
    return 0;
  }
  if (const int r = update_focus_mute(engine, root); r < 0) {
    return r;
  }
  if (const int r = serve_ring(engine); r < 0) {
    return r;
  }
  auto over_tree = [&engine, root](int (*step)(Engine&, Node*)) {
    return walk_siblings(root->first_child, [&engine, step](Node* n) { return step(engine, n); });
  };
  if (const int r = over_tree(fade); r < 0) {
    return r;
  }
  if (const int r = over_tree(track); r < 0) {
    return r;
  }
  return over_tree(refill);
}

}  // namespace mv::sound
