// Levels, pan and frequency as the device takes them.
#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "sound/sound_playback.h"

namespace mv::sound {

// Null for a null node, a node without a record and a record of another type, so callers need just
// one check.
SoundObject* sound_of(Node* node) {
  if (node == nullptr) {
    return nullptr;
  }
  auto* record = dynamic_cast<SoundRecord*>(node->record.get());
  return record == nullptr ? nullptr : &record->object;
}

bool is_group(const Node* node) { return node != nullptr && node->kind == kNodeGroup; }

namespace {

// Computes 4000 * log10(d / 256), cut to -10000..0: 256 gives 0 and 128 gives -1204. Zero is
// handled apart because it has no logarithm, and callers must not pass a negative value.
int32_t attenuation_of(int32_t d) {
  if (d == 0) {
    return platform::kVolumeSilent;
  }
  const double db = std::trunc(std::log10(d * 0.00390625) * 40 * 100);
  return static_cast<int32_t>(std::clamp(db, -10000.0, 0.0));
}

// Calls effective_level, which calls back here, so the two climb the tree together until a parent
// is missing or has no name.
int32_t parent_level(Node* node) {
  Node* parent = node->parent;
  return parent == nullptr || parent->name.empty() ? kSoundLevelFull : effective_level(parent);
}

void set_volume(SoundObject& o, int32_t level) {
  if (o.device_buffer) {
    o.device_buffer->set_volume(level_attenuation(level));
  }
}

}  // namespace

int32_t level_attenuation(int32_t level) { return level <= 0 ? -10000 : attenuation_of(level); }

// Out-of-range values count as centre. The distance from the nearer edge sets the strength and the
// side sets the sign: 128 gives -1204, 384 gives 1204 and 256 gives 0.
int32_t device_pan(int32_t pan) {
  if (pan < 0 || pan > 512) {
    pan = kSoundPanCentre;
  }
  const int32_t d = pan <= 256 ? pan : 512 - pan;
  const int32_t a = attenuation_of(d);
  return pan > 256 ? -a : a;
}

// 256 keeps the file's rate, and the ends shift it by half: for 44100, 0 gives 22050 and 512 gives
// 66150. Values outside 0..512 count as 256.
uint32_t device_frequency(uint32_t sample_rate, int32_t frequency) {
  if (frequency < 0 || frequency > 512) {
    frequency = 256;
  }
  const int64_t rate = sample_rate;
  return static_cast<uint32_t>(rate + ((frequency - 256) * (rate / 2)) / 256);
}

// Multiplies the levels up the tree, with 256 as one: a sound at 128 in a group at 128 yields 64.
// A disabled node counts as 0, which mutes what is below it.
int32_t effective_level(Node* node) {
  const SoundObject* o = sound_of(node);
  const int32_t own = o == nullptr ? kSoundLevelFull : (o->enabled == 1 ? o->level : 0);
  return static_cast<int32_t>((static_cast<int64_t>(own) * parent_level(node)) >> 8);
}

// For a single sound only the device volume changes; a caller that wants the level kept stores it
// itself.
void apply_level(Engine& engine, Node* node, int32_t level) {
  if (engine.sound->device == nullptr) {
    return;
  }
  SoundObject* o = sound_of(node);
  if (o == nullptr) {
    return;
  }
  if (!is_group(node)) {
    set_volume(*o, static_cast<int32_t>((static_cast<int64_t>(level) * parent_level(node)) >> 8));
    return;
  }
  // Stored before the walk, because effective_level reads it back for each sound.
  o->level = level;
  walk_siblings(node->first_child, [](Node* n) {
    if (!is_group(n)) {
      if (SoundObject* s = sound_of(n)) {
        set_volume(*s, effective_level(n));
      }
    }
    return 0;
  });
}

// Changes volume only, and the buffer keeps running. A group has no buffer of its own, so its
// current level is applied again instead.
void silence(Engine& engine, Node* node) {
  if (engine.sound->device == nullptr) {
    return;
  }
  SoundObject* o = sound_of(node);
  if (o == nullptr) {
    return;
  }
  if (is_group(node)) {
    apply_level(engine, node, o->level);
  } else {
    set_volume(*o, 0);
  }
}

void apply_pan(SoundObject& o) {
  if (o.device_buffer) {
    o.device_buffer->set_pan(device_pan(o.pan));
  }
}

void apply_frequency(SoundObject& o) {
  if (o.device_buffer) {
    o.device_buffer->set_frequency(device_frequency(o.format.sample_rate, o.frequency));
  }
}

uint32_t sound_now(Engine& engine) { return engine.platform.clock->now_ms(); }

}  // namespace mv::sound
