// Standard MIDI files (format 0) of a few notes, for generated game music and tests.
#pragma once

#include <cstdint>
#include <vector>

namespace mv::tone {

// One note: MIDI key, velocity, start and length in beats (at 120 beats a minute).
struct MidiNote {
  int key;
  int velocity;
  double start;
  double length;
};

// The notes on channel 0 with `program` (0 = acoustic grand piano), as a file image.
std::vector<uint8_t> midi_file(const std::vector<MidiNote>& notes, int program);

}  // namespace mv::tone
