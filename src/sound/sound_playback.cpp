// Loading, starting, pausing, resuming and releasing one sound object.
#include <algorithm>
#include <cstring>

#include "core/engine.h"
#include "files/load_file.h"
#include "sound/sound_playback.h"
#include "sound/stream_decoder.h"

namespace mv::sound {

namespace {

// The keep-alive sound: a short stereo loop of silence that keeps the device streaming.
std::vector<uint8_t> keep_alive_image() {
  // 58 bytes of header and 1872 of samples make 1930. The zero fill already is the silence, so
  // only header fields are written below.
  std::vector<uint8_t> image(1930, 0);
  // Writes the low n bytes of v, lowest first, as RIFF expects: 44100 becomes 44 AC 00 00 in hex.
  auto put = [&image](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) image[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::memcpy(&image[0], "RIFF", 4);
  put(4, 1922, 4);
  std::memcpy(&image[8], "WAVEfmt ", 8);
  put(16, 18, 4);
  put(20, 1, 2);
  put(22, 2, 2);
  put(24, 44100, 4);
  put(28, 176400, 4);
  put(32, 4, 2);
  put(34, 16, 2);
  put(36, 0, 2);
  std::memcpy(&image[38], "fact", 4);
  put(42, 4, 4);
  // 468 frames of 4 bytes each are the 1872 bytes of the data chunk.
  put(46, 468, 4);
  std::memcpy(&image[50], "data", 4);
  put(54, 1872, 4);
  return image;
}

// One disabled or paused node, the sound itself or a group above it, is enough to forbid resuming.
// The climb ends at a node without a name.
bool resume_allowed(Node* node) {
  for (Node* n = node; n != nullptr && !n->name.empty(); n = n->parent) {
    const SoundObject* o = sound_of(n);
    if (o != nullptr && (o->enabled != 1 || o->paused != 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The caller passes its own two error numbers, so the result tells which step failed and whether
// the buffer was missing or its cursors could not be read.
int read_cursors(SoundObject& o, int missing, int failed, uint32_t& play, uint32_t& write) {
  if (!o.device_buffer) {
    return missing;
  }
  return o.device_buffer->cursors(play, write) ? 0 : failed;
}

// Bytes played since the last call. With a buffer of 352800, a cursor going from 350000 to 2000
// has wrapped, giving 4800. A full turn between two calls cannot be seen, so calls must come more
// often than the buffer's length.
int64_t take_cursor_delta(SoundObject& o, uint32_t cursor) {
  int64_t delta = static_cast<int64_t>(cursor) - o.last_play_cursor;
  if (o.last_play_cursor > cursor) {
    delta += o.buffer_size;
  }
  o.last_play_cursor = cursor;
  return delta;
}

// The stream cache goes before file_data, because an open Ogg stream reads from that image. The
// name, decoder kind and levels stay; the start and loop-back positions return to 0.
void release_sound(SoundObject& o) {
  if (o.device_buffer) {
    o.device_buffer->stop();
  }
  o.device_buffer.reset();
  o.ogg_cache.reset();
  o.decode_buffer.reset();
  o.carry_buffer.reset();
  o.file_data.reset();
  o.start_position = 0;
  o.loop_back_position = 0;
}

int load_sound_data(Engine& engine, Node* node, SoundObject& o) {
  // Data still held is refused, not replaced: release_sound must have run first.
  if (o.file_data) {
    return -1010;
  }
  if (node->order_key == kKeepAliveKey) {
    o.file_data = keep_alive_image();
  } else {
    FileRecord record;
    if (load_file(engine, record, o.file_name.data(), false, true) != 0) {
      return -1020;
    }
    o.file_data = std::move(record.data);
  }
  o.file_size = static_cast<uint32_t>(o.file_data->size());
  return 0;
}

// Seeks, fills the first half of the buffer and starts it silently. Volume is left to fade() in
// the sound pass.
int start_playback(Engine& engine, Node* node, SoundObject& o, int start_error) {
  // Each start counts its plays afresh: a sound that ended after its plays would otherwise loop
  // forever when played again.
  o.plays_completed = 0;
  o.loops_remaining = o.plays_requested;
  o.last_play_cursor = 0;
  o.carry_count = 0;
  o.fade_start_time = sound_now(engine);
  o.fade_done_time = 0;
  o.pending_silence = 0;
  if (const int r = seek_stream(o, o.start_position); r != 0) {
    return r;
  }
  // Playing from the middle must report that position, so the count starts at the stream's
  // position after the seek.
  o.bytes_played = o.stream_position;
  o.last_filled_half = 1;
  o.write_offset = 0;
  if (const int r = fill_half(o); r != 0) {
    return r;
  }
  // Muted before playing starts, so nothing is heard at an old volume before the fade sets its
  // first level.
  silence(engine, node);
  apply_pan(o);
  if (!o.device_buffer) {
    return -1;
  }
  if (!o.device_buffer->play_looping()) {
    return start_error;
  }
  o.fade_from = 0;
  // A target of 256 over 2000 ms gives 131. Zero duration is kept out of the division, and fade()
  // then jumps straight to the target.
  o.fade_rate = o.fade_duration == 0
                    ? o.fade_target * 1024
                    : static_cast<int32_t>(int64_t{o.fade_target} * 1024 / o.fade_duration);
  // Set last, so a start that fails at an earlier step leaves the state unchanged.
  o.state = SoundPhase::FadingIn;
  return 0;
}

// Letting go restarts the voice only if MIDI was playing; otherwise the voice is stopped, as it is
// for a hold.
void hold_midi(Engine& engine, bool held) {
  SoundState& s = *engine.sound;
  if (s.midi_voice < 0 || s.device == nullptr) {
    return;
  }
  s.device->catch_up();
  if (s.midi_playing && !held) {
    s.device->mixer().play(s.midi_voice, true);
  } else {
    s.device->mixer().stop(s.midi_voice);
  }
}

// Frees the device buffer and decoding state but keeps file_data, from which resume_node opens the
// stream again.
int pause_node(Engine& engine, Node* node) {
  SoundObject* o = sound_of(node);
  if (o == nullptr || !sounding(*o) || o->pause_stamp != 0) {
    return 0;
  }
  if (engine.flags.halted) {
    silence(engine, node);
    o->state = SoundPhase::Idle;
    return 0;
  }
  uint32_t cursor = 0;
  uint32_t write = 0;
  if (const int r = read_cursors(*o, -410, -420, cursor, write); r != 0) {
    return r;
  }
  // The position must be taken before the buffer is dropped, since the cursor is lost with it.
  o->bytes_played += take_cursor_delta(*o, cursor);
  o->device_buffer->stop();
  o->device_buffer.reset();
  o->ogg_cache.reset();
  o->decode_buffer.reset();
  o->carry_buffer.reset();
  // 0 means "not paused this way", so a clock reading 0 is stored as 1.
  const uint32_t now = sound_now(engine);
  o->pause_stamp = now == 0 ? 1 : now;
  return 0;
}

int resume_node(Engine& engine, Node* node) {
  SoundObject* o = sound_of(node);
  if (o == nullptr || !resume_allowed(node) || !sounding(*o) || o->pause_stamp == 0) {
    return 0;
  }
  o->last_filled_half = 1;
  // The byte count becomes a start position in milliseconds: 264600 bytes at 176400 per second
  // resume at 1500.
  o->start_position =
      o->byte_rate == 0 ? 0 : static_cast<int32_t>(o->bytes_played * 1000 / o->byte_rate);
  o->bytes_played = 0;
  o->last_play_cursor = 0;
  o->carry_count = 0;
  o->pending_silence = 0;
  // Opening again sets the loop end to the whole length; the script's loop end stays.
  const int32_t loop_end = o->loop_end;
  if (const int r = open_stream(*o, engine.sound->device); r != 0) {
    return r;
  }
  o->loop_end = static_cast<int32_t>(std::min<int64_t>(loop_end, o->total_length));
  if (const int r = seek_stream(*o, o->start_position); r != 0) {
    return r;
  }
  o->bytes_played = o->stream_position;
  o->write_offset = 0;
  if (const int r = fill_half(*o); r != 0) {
    return r;
  }
  o->level = o->fade_target;
  apply_level(engine, node, o->fade_target);
  apply_pan(*o);
  apply_frequency(*o);
  if (!o->device_buffer) {
    return -430;
  }
  if (!o->device_buffer->play_looping()) {
    return -440;
  }
  // Cleared only once the buffer is playing. After a failed resume the sound still counts as
  // paused, and a later call can try again.
  o->pause_stamp = 0;
  return 0;
}

}  // namespace mv::sound
