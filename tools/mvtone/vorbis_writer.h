// Ogg Vorbis encoding of 16-bit PCM with libvorbisenc, for generated game sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv::tone {

// Interleaved samples to an Ogg Vorbis file image (quality -0.1..1.0). Empty on failure.
std::vector<uint8_t> encode_vorbis(const std::vector<int16_t>& samples, int channels, int rate,
                                   float quality, int serial = 1);

// Notes as sines with a short attack and release: each note is (frequency Hz, ms); 0 Hz rests.
struct Note {
  double hz;
  int ms;
};
std::vector<int16_t> render_notes(const std::vector<Note>& notes, int channels, int rate,
                                  double amplitude);

}  // namespace mv::tone
