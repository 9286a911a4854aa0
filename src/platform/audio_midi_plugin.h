// The optional MIDI plug-in (mvmid.so beside the executable): five entry points, looked up once.
// A missing library or entry point leaves its pointer null, and callers skip the call.
#pragma once

#include <string>

namespace mv::platform {

extern "C" {
using MidiLoad = int (*)(const char* utf8_path);
using MidiPlay = int (*)(int mode);
using MidiCall = int (*)();
}

struct MidiPlugin {
  void* library = nullptr;  // never unloaded
  MidiCall release = nullptr;
  MidiLoad load = nullptr;
  MidiPlay play = nullptr;
  MidiCall stop = nullptr;
  MidiCall version = nullptr;  // looked up, never called
};

// Loads `path`; a plug-in that is missing or fails to load leaves `plugin` empty.
void load_midi_plugin(const std::string& path, MidiPlugin& plugin);

}  // namespace mv::platform
