// mvmid.so: the MIDI plug-in the engine loads from beside its executable. FluidSynth plays the
// file with a General MIDI sound font (MVMID_SOUNDFONT, else the one Debian's
// fluid-soundfont-gm installs) through SDL's audio output. Without a sound font or an audio
// output every call fails quietly, and the engine goes on without MIDI.
#include <fluidsynth.h>

#include <cstdlib>

namespace {

constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

struct Midi {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_audio_driver_t* driver = nullptr;
  fluid_player_t* player = nullptr;
  bool failed = false;  // once the synth could not start, later calls do nothing
};

Midi midi;

void drop_player() {
  if (midi.player != nullptr) {
    fluid_player_stop(midi.player);
    fluid_player_join(midi.player);
    delete_fluid_player(midi.player);
    midi.player = nullptr;
  }
}

void release_all() {
  drop_player();
  if (midi.driver != nullptr) delete_fluid_audio_driver(midi.driver);
  if (midi.synth != nullptr) delete_fluid_synth(midi.synth);
  if (midi.settings != nullptr) delete_fluid_settings(midi.settings);
  midi = Midi{};
}

bool start_synth() {
  if (midi.synth != nullptr) return true;
  if (midi.failed) return false;
  const char* font = std::getenv("MVMID_SOUNDFONT");
  midi.settings = new_fluid_settings();
  fluid_settings_setstr(midi.settings, "audio.driver", "sdl2");
  midi.synth = new_fluid_synth(midi.settings);
  if (midi.synth == nullptr ||
      fluid_synth_sfload(midi.synth, font != nullptr ? font : kDefaultSoundFont, 1) == FLUID_FAILED) {
    release_all();
    midi.failed = true;
    return false;
  }
  midi.driver = new_fluid_audio_driver(midi.settings, midi.synth);
  if (midi.driver == nullptr) {
    release_all();
    midi.failed = true;
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

// Loads a MIDI file (a UTF-8 path); the previous one stops.
__attribute__((visibility("default"))) int MVMID_LOAD(const char* path) {
  if (path == nullptr || !start_synth()) return -1;
  drop_player();
  midi.player = new_fluid_player(midi.synth);
  if (midi.player == nullptr || fluid_player_add(midi.player, path) != FLUID_OK) {
    drop_player();
    return -1;
  }
  return 0;
}

// 1 plays the loaded file from its start, looping.
__attribute__((visibility("default"))) int MVMID_PLAY(int mode) {
  if (midi.player == nullptr || mode != 1) return -1;
  fluid_player_set_loop(midi.player, -1);
  return fluid_player_play(midi.player) == FLUID_OK ? 0 : -1;
}

__attribute__((visibility("default"))) int MVMID_STOP() {
  if (midi.player == nullptr) return -1;
  fluid_player_stop(midi.player);
  fluid_synth_all_notes_off(midi.synth, -1);
  return 0;
}

__attribute__((visibility("default"))) int MVMID_RELEASE() {
  release_all();
  return 0;
}

__attribute__((visibility("default"))) int MVMID_DLLVER() { return 100; }

}  // extern "C"
