// mvtone: writes generated sounds for games and tests.
//   mvtone music FILE.ogg   a short looping melody, Ogg Vorbis
//   mvtone click FILE.wav   a 40 ms click, 16-bit mono WAV
//   mvtone midi FILE.mid    a two-bar piano tune, a standard MIDI file
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/version.h"
#include "platform/audio_device.h"
#include "midi_writer.h"
#include "vorbis_writer.h"

namespace {

bool write_file(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "mvtone: cannot create %s\n", path);
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> music() {
  using mv::tone::Note;
  // C major arpeggios over four bars; the last note leads back to the first.
  const double c4 = 261.63, e4 = 329.63, g4 = 392.00, a4 = 440.00, f4 = 349.23, b3 = 246.94;
  const std::vector<Note> notes = {
      {c4, 250}, {e4, 250}, {g4, 250}, {e4, 250}, {a4, 250}, {f4, 250}, {c4, 250}, {f4, 250},
      {g4, 250}, {b3, 250}, {e4, 250}, {g4, 250}, {c4, 500}, {0, 250},  {b3, 250},
  };
  const std::vector<int16_t> pcm = mv::tone::render_notes(notes, 2, 44100, 0.35);
  return mv::tone::encode_vorbis(pcm, 2, 44100, 0.2f);
}

std::vector<uint8_t> click() {
  const int rate = 22050;
  std::vector<int16_t> pcm;
  for (int i = 0; i < rate * 40 / 1000; ++i) {
    const double decay = std::exp(-i / 120.0);
    pcm.push_back(static_cast<int16_t>(std::lrint(20000 * decay * std::sin(i * 0.6))));
  }
  const mv::platform::PcmFormat format{1, static_cast<uint32_t>(rate), 16, 2};
  return mv::platform::wave_image(format, reinterpret_cast<const uint8_t*>(pcm.data()),
                                  pcm.size() * 2);
}

// The arpeggios of the music, held a little, over a bass note per bar.
std::vector<uint8_t> midi() {
  std::vector<mv::tone::MidiNote> notes;
  const int tune[8] = {60, 64, 67, 64, 65, 69, 72, 69};
  for (int i = 0; i < 8; ++i) {
    notes.push_back({tune[i], 96, i * 0.5, 0.45});
  }
  notes.push_back({48, 80, 0, 1.9});
  notes.push_back({53, 80, 2, 1.9});
  return mv::tone::midi_file(notes, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("mvtone %s\n", mv::kVersion);
    return 0;
  }
  const bool known = argc == 3 && (std::strcmp(argv[1], "music") == 0 ||
                                   std::strcmp(argv[1], "click") == 0 ||
                                   std::strcmp(argv[1], "midi") == 0);
  if (!known) {
    std::fprintf(stderr,
                 "usage: mvtone music FILE.ogg | mvtone click FILE.wav | mvtone midi FILE.mid | "
                 "mvtone --version\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = std::strcmp(argv[1], "music") == 0   ? music()
                                     : std::strcmp(argv[1], "click") == 0 ? click()
                                                                          : midi();
  if (bytes.empty()) {
    std::fprintf(stderr, "mvtone: the Vorbis encoder refused the settings\n");
    return 1;
  }
  return write_file(argv[2], bytes) ? 0 : 1;
}
