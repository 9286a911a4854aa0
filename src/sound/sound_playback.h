// What the sound thread does to one node: levels, loading, starting, pausing and resuming,
// releasing. Everything here runs with the engine lock held.
#pragma once

#include <cstdint>

#include "sound/sound_state.h"

namespace mv::sound {

inline constexpr int64_t kKeepAliveKey = 999999999;

// The node's sound object, or null for a node without one.
SoundObject* sound_of(Node* node);
bool is_group(const Node* node);
// States 2 to 4: fading in, steady, fading out.
inline bool sounding(const SoundObject& o) {
  return o.state == SoundPhase::FadingIn || o.state == SoundPhase::Steady ||
         o.state == SoundPhase::FadingOut;
}

// Level in 0..256 to an attenuation in hundredths of a decibel (-10000..0).
int32_t level_attenuation(int32_t level);
// Pan 0..512 to the device pan (-10000..10000); frequency 0..512 to Hz for `sample_rate`.
int32_t device_pan(int32_t pan);
uint32_t device_frequency(uint32_t sample_rate, int32_t frequency);

// (enabled ? level : 0) scaled by every named ancestor's.
int32_t effective_level(Node* node);
// Applies `level` to a sound as its own (scaled by its ancestors), or to a group: stores it and
// re-applies every descendant.
void apply_level(Engine& engine, Node* node, int32_t level);
// Level 0 on a sound; a group re-applies its descendants.
void silence(Engine& engine, Node* node);
void apply_pan(SoundObject& o);
void apply_frequency(SoundObject& o);

// Frees the device buffer, the decoder buffers and the file data; start and loop-back to 0.
void release_sound(SoundObject& o);
// The file into the object's file data (the keep-alive node gets its silent image): 0, -1010
// file data already present, -1020 not loadable.
int load_sound_data(Engine& engine, Node* node, SoundObject& o);
// Starts the device buffer from the object's start position (the loaded-state play).
int start_playback(Engine& engine, Node* node, SoundObject& o, int start_error);

// The device buffer's cursors: 0, `missing` without a buffer, `failed` when unreadable.
int read_cursors(SoundObject& o, int missing, int failed, uint32_t& play, uint32_t& write);
// Bytes the play cursor moved since the last reading (wrapping once), which it then becomes.
int64_t take_cursor_delta(SoundObject& o, uint32_t cursor);

// The MIDI plug-in's voice: playing while MIDI_PLAY last said play and `held` is false.
void hold_midi(Engine& engine, bool held);

int pause_node(Engine& engine, Node* node);
int resume_node(Engine& engine, Node* node);
// Calls f on the node and, for groups, its descendants, depth first; stops at a negative result.
template <class F>
int walk_subtree(Node* node, F&& f);
template <class F>
int walk_siblings(Node* first, F&& f) {
  for (Node* n = first; n != nullptr; n = n->next_sibling) {
    if (const int r = walk_subtree(n, f); r < 0) {
      return r;
    }
  }
  return 0;
}
template <class F>
int walk_subtree(Node* node, F&& f) {
  if (const int r = f(node); r < 0) {
    return r;
  }
  return is_group(node) ? walk_siblings(node->first_child, f) : 0;
}

uint32_t sound_now(Engine& engine);

}  // namespace mv::sound
