/*
 * Picks notes from a number, renders them to samples and encodes those as Vorbis, all in memory.
 */
#include "sound_maker.h"

#include <cmath>

#include "vorbis_writer.h"

namespace mv::fullgame {

namespace {

// Notes of a major scale from middle C, picked from `n`.
std::vector<tone::Note> notes(uint32_t n, int count, int ms) {
  static const int kSteps[7] = {0, 2, 4, 5, 7, 9, 11};
  std::vector<tone::Note> out;
  for (int k = 0; k < count; k++) {
    // The low bits of such a generator repeat quickly, so the step and octave come from higher
    // ones.
    n = n * 1103515245u + 12345u;
    const int step = kSteps[(n >> 16) % 7] + 12 * static_cast<int>((n >> 24) % 2);
    // Twelve steps double the pitch; step 9 gives about 440 Hz.
    out.push_back({261.63 * std::pow(2.0, step / 12.0), ms});
  }
  return out;
}

}  // namespace

std::vector<uint8_t> make_effect(uint32_t n) {
  const std::vector<int16_t> pcm = tone::render_notes(notes(n, 4, 250), 1, 22050, 0.4);
  return tone::encode_vorbis(pcm, 1, 22050, 0.1f, static_cast<int>(n + 1));
}

std::vector<uint8_t> make_music(uint32_t n) {
  const std::vector<int16_t> pcm = tone::render_notes(notes(n + 7919, 24, 250), 2, 44100, 0.3);
  return tone::encode_vorbis(pcm, 2, 44100, 0.2f, static_cast<int>(n + 1));
}

}  // namespace mv::fullgame
