// MIDI_PLAY: hands a MIDI file on disk to the optional plug-in.
#include <fstream>

#include "catalog/command_catalog.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/errors.h"
#include "files/native_path.h"
#include "script/arguments.h"
#include "script/script_state.h"
#include "sound/sound_commands.h"
#include "sound/sound_playback.h"
#include "sound/sound_state.h"

namespace mv {

namespace {

constexpr int32_t kErrMidiMissing = 104060;

// Lower case, '/' to '\\' (trail bytes of double-byte characters untouched).
std::string canonical_midi_name(const std::string& name) {
  std::string out = sjis_lowered(name);
  for (size_t i = 0; i < out.size();) {
    const size_t n = sjis_char_size(out, i);
    if (n == 1 && out[i] == '/') {
      out[i] = '\\';
    }
    i += n;
  }
  return out;
}

// The plug-in's voice plays while MIDI plays and nothing holds sound back (focus mute).
void set_midi_voice(Engine& engine, bool playing) {
  SoundState& s = *engine.sound;
  EngineLockGuard lock(engine.lock);
  s.midi_playing = playing;
  sound::hold_midi(engine, s.focus_mute);
}

}  // namespace

int8_t command_midi_play(Engine& engine) {
  namespace id = midi_play_arg;
  if (decode_arguments(engine) != 0) {
    return -1;
  }
  const DecodedArguments& args = engine.script->arguments;
  const platform::MidiPlugin& midi = engine.sound->midi;
  // The mix up to now first, so that the call takes effect at this moment of a headless run.
  if (engine.sound->device != nullptr) {
    engine.sound->device->catch_up();
  }
  if (args.given(id::file)) {
    const std::string& name = args.of(id::file).text;
    const auto path = find_native_path(engine.paths.data_folder, canonical_midi_name(name),
                                       !engine.paths.allow_outside_files);
    if (!path || !std::ifstream(*path, std::ios::binary).is_open()) {
      report_in_script(engine, kErrMidiMissing, 1, {name});
      return -1;
    }
    if (midi.load != nullptr) {
      midi.load(path->string().c_str());
    }
  }
  if (args.given(id::play)) {
    const int64_t play = args.of(id::play).number;
    if (play == 1 && midi.play != nullptr) {
      midi.play(1);
      set_midi_voice(engine, true);
    } else if (play == 0 && midi.stop != nullptr) {
      midi.stop();
      set_midi_voice(engine, false);
    }
  }
  return 0;
}

}  // namespace mv
