#include "platform/audio_midi_plugin.h"

#include <dlfcn.h>

namespace mv::platform {

namespace {

template <class F>
F entry(void* library, const char* name) {
  return reinterpret_cast<F>(dlsym(library, name));
}

}  // namespace

void load_midi_plugin(const std::string& path, MidiPlugin& plugin) {
  plugin = MidiPlugin{};
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return;
  }
  plugin.library = library;
  plugin.release = entry<MidiCall>(library, "MVMID_RELEASE");
  plugin.load = entry<MidiLoad>(library, "MVMID_LOAD");
  plugin.play = entry<MidiPlay>(library, "MVMID_PLAY");
  plugin.stop = entry<MidiCall>(library, "MVMID_STOP");
  plugin.version = entry<MidiCall>(library, "MVMID_DLLVER");
}

}  // namespace mv::platform
