// mvmid.so: the MIDI plug-in the engine loads. FluidSynth plays the file with a General MIDI
// sound font (MVMID_SOUNDFONT, else the one Debian's fluid-soundfont-gm installs) and renders
// into the engine's mixer: the engine calls MVMID_MIX once with its output rate, then
// MVMID_RENDER from its mixer for every period. The player follows the rendered samples, not a
// clock of its own, so MIDI is paused when the engine stops pulling and is the same in every
// headless run. Without a sound font, or before MVMID_MIX, every call fails quietly and the engine
// goes on without MIDI.
#include <fluidsynth.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

struct Midi {
  int rate = 0;  // set by MVMID_MIX
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  bool failed = false;  // once the synth could not start, later calls do nothing
};

Midi midi;
// Taken by every call; the mixer's render only tries it, so the engine's audio never waits for a
// file being loaded (that period is silent instead).
std::mutex lock;

void drop_player() {
  if (midi.player != nullptr) {
    fluid_player_stop(midi.player);
    delete_fluid_player(midi.player);
    midi.player = nullptr;
  }
}

void release_all() {
  drop_player();
  if (midi.synth != nullptr) delete_fluid_synth(midi.synth);
  if (midi.settings != nullptr) delete_fluid_settings(midi.settings);
  midi = Midi{};
}

// Makes the synth with its sound font outside the lock (loading the font takes a while), then
// hands it to the renderer.
bool start_synth() {
  int rate = 0;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (midi.synth != nullptr) return true;
    if (midi.failed || midi.rate <= 0) return false;
    rate = midi.rate;
  }
  const char* font = std::getenv("MVMID_SOUNDFONT");
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", rate);
  // The player's time is the samples rendered, which the engine's mixer asks for.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_synth_t* synth = new_fluid_synth(settings);
  const bool loaded = synth != nullptr && fluid_synth_sfload(synth, font != nullptr ? font : kDefaultSoundFont, 1) != FLUID_FAILED;
  std::lock_guard<std::mutex> hold(lock);
  if (!loaded) {
    if (synth != nullptr) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    midi.failed = true;
    return false;
  }
  midi.settings = settings;
  midi.synth = synth;
  return true;
}

}  // namespace

extern "C" {

// The engine mixes MIDI itself at `rate` Hz: called once, before any other call.
__attribute__((visibility("default"))) int MVMID_MIX(int rate) {
  std::lock_guard<std::mutex> hold(lock);
  if (rate <= 0 || midi.synth != nullptr) return -1;
  midi.rate = rate;
  return 0;
}

// Writes `frames` interleaved stereo samples (full scale 1.0), silence when nothing plays.
__attribute__((visibility("default"))) int MVMID_RENDER(float* out, int frames) {
  if (out == nullptr || frames <= 0) return -1;
  std::unique_lock<std::mutex> hold(lock, std::try_to_lock);
  if (!hold.owns_lock() || midi.synth == nullptr) {
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    return 0;
  }
  return fluid_synth_write_float(midi.synth, frames, out, 0, 2, out, 1, 2) == FLUID_OK ? 0 : -1;
}

// Loads a MIDI file (a UTF-8 path); the previous one stops.
__attribute__((visibility("default"))) int MVMID_LOAD(const char* path) {
  if (path == nullptr || !start_synth()) return -1;
  std::lock_guard<std::mutex> hold(lock);
  drop_player();
  fluid_synth_all_sounds_off(midi.synth, -1);
  midi.player = new_fluid_player(midi.synth);
  if (midi.player == nullptr || fluid_player_add(midi.player, path) != FLUID_OK) {
    drop_player();
    return -1;
  }
  return 0;
}

// 1 plays the loaded file from its start, looping.
__attribute__((visibility("default"))) int MVMID_PLAY(int mode) {
  std::lock_guard<std::mutex> hold(lock);
  if (midi.player == nullptr || mode != 1) return -1;
  fluid_player_set_loop(midi.player, -1);
  fluid_player_seek(midi.player, 0);
  return fluid_player_play(midi.player) == FLUID_OK ? 0 : -1;
}

// Stops at once: the notes end without their release, so the music is silent from here on.
__attribute__((visibility("default"))) int MVMID_STOP() {
  std::lock_guard<std::mutex> hold(lock);
  if (midi.player == nullptr) return -1;
  fluid_player_stop(midi.player);
  fluid_synth_all_sounds_off(midi.synth, -1);
  return 0;
}

__attribute__((visibility("default"))) int MVMID_RELEASE() {
  std::lock_guard<std::mutex> hold(lock);
  release_all();
  return 0;
}

__attribute__((visibility("default"))) int MVMID_DLLVER() { return 200; }

}  // extern "C"
