/*
 * Loads a shared library, looks up its entry points and feeds its output to the mixer. Loading
 * comes before attaching, and the MidiPlugin must then stay at its address because the mixer's
 * callback holds a pointer to it.
 */
#include "platform/audio_midi_plugin.h"

#include <dlfcn.h>

#include <algorithm>

#include "platform/audio_mixer.h"

namespace mv::platform {

namespace {

template <class F>
F entry(void* library, const char* name) {
  return reinterpret_cast<F>(dlsym(library, name));
}

void render_midi(void* context, float* out, uint32_t frames) {
  // A failed render is replaced by silence over both channels, so leftover samples aren't heard.
  if (static_cast<MidiPlugin*>(context)->render(out, static_cast<int>(frames)) != 0) {
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  }
}

}  // namespace

bool load_midi_plugin(const std::string& path, MidiPlugin& plugin) {
  plugin = MidiPlugin{};
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return false;
  }
  plugin.library = library;
  plugin.path = path;
  plugin.release = entry<MidiCall>(library, "MVMID_RELEASE");
  plugin.load = entry<MidiLoad>(library, "MVMID_LOAD");
  plugin.play = entry<MidiPlay>(library, "MVMID_PLAY");
  plugin.stop = entry<MidiCall>(library, "MVMID_STOP");
  plugin.version = entry<MidiCall>(library, "MVMID_DLLVER");
  plugin.mix = entry<MidiMix>(library, "MVMID_MIX");
  plugin.render = entry<MidiRender>(library, "MVMID_RENDER");
  return true;
}

int attach_midi_plugin(MidiPlugin& plugin, AudioMixer& mixer) {
  // The plug-in is told the output rate before it becomes a source; a nonzero answer refuses and
  // no voice is made.
  if (plugin.mix == nullptr || plugin.render == nullptr ||
      plugin.mix(static_cast<int>(mixer.output_rate())) != 0) {
    return -1;
  }
  return mixer.create_source(render_midi, &plugin);
}

}  // namespace mv::platform
