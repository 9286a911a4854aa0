// The optional MIDI plug-in (mvmid.so): the five entry points of its calling shape, looked up
// once, and the two with which it renders into the engine's mixer. A missing library or entry
// point leaves its pointer null, and callers skip the call.
#pragma once

#include <string>

namespace mv::platform {

class AudioMixer;

extern "C" {
using MidiLoad = int (*)(const char* utf8_path);
using MidiPlay = int (*)(int mode);
using MidiCall = int (*)();
using MidiMix = int (*)(int sample_rate);
using MidiRender = int (*)(float* stereo, int frames);
}

struct MidiPlugin {
  void* library = nullptr;  // never unloaded
  std::string path;         // the file loaded
  MidiCall release = nullptr;
  MidiLoad load = nullptr;
  MidiPlay play = nullptr;
  MidiCall stop = nullptr;
  MidiCall version = nullptr;  // looked up, never called
  MidiMix mix = nullptr;        // the engine mixes at this rate
  MidiRender render = nullptr;  // stereo float samples for the mixer
};

// Loads `path`; false, leaving `plugin` empty, when it is missing or fails to load.
bool load_midi_plugin(const std::string& path, MidiPlugin& plugin);

// Makes the plug-in one more voice of `mixer` (stopped): the voice, or -1 when the plug-in cannot
// render into a mixer.
int attach_midi_plugin(MidiPlugin& plugin, AudioMixer& mixer);

}  // namespace mv::platform
