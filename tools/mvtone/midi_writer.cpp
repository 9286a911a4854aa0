/*
 * Turns notes timed in beats into the bytes of a single-track MIDI file. Each note becomes an on
 * and an off event at absolute ticks; these are sorted, then written with the distance from the
 * event before. The track is built first because its length has to stand in front of it.
 */
#include "midi_writer.h"

#include <algorithm>
#include <cmath>

namespace mv::tone {

namespace {

constexpr int kTicksPerBeat = 480;

struct Event {
  uint32_t tick;
  uint8_t status;
  uint8_t data1;
  uint8_t data2;
};

// Highest byte first: 480 in two bytes gives 01 E0.
void put_be(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Seven bits a byte, lowest group collected first and written last, with the top bit set on all
// but the final byte: 240 becomes 81 70. Zero still gives one byte, and 32 bits need at most five.
void put_variable(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v != 0);
  while (n > 1) out.push_back(static_cast<uint8_t>(bytes[--n] | 0x80));
  out.push_back(bytes[0]);
}

}  // namespace

std::vector<uint8_t> midi_file(const std::vector<MidiNote>& notes, int program) {
  std::vector<Event> events;
  for (const MidiNote& n : notes) {
    const auto on = static_cast<uint32_t>(std::lround(n.start * kTicksPerBeat));
    // Rounds the end itself, not the length, so rounding errors do not add up.
    const auto off = static_cast<uint32_t>(std::lround((n.start + n.length) * kTicksPerBeat));
    events.push_back({on, 0x90, static_cast<uint8_t>(n.key), static_cast<uint8_t>(n.velocity)});
    events.push_back({off, 0x80, static_cast<uint8_t>(n.key), 0});
  }
  // Note-offs before note-ons at the same tick, so a repeated key sounds again.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.status < b.status;
  });
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 120 beats a minute
                                0x00, 0xC0, static_cast<uint8_t>(program)};
  uint32_t at = 0;
  for (const Event& e : events) {
    // Relies on the sorting; an earlier tick would wrap around to a huge distance.
    put_variable(track, e.tick - at);
    at = e.tick;
    track.insert(track.end(), {e.status, e.data1, e.data2});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  put_be(out, 6, 4);
  put_be(out, 0, 2);  // format 0
  put_be(out, 1, 2);  // one track
  put_be(out, kTicksPerBeat, 2);
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  put_be(out, static_cast<uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

}  // namespace mv::tone
