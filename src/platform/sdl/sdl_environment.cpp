/*
 * Fills an EnvironmentInfo by appending what SDL reports: the displays, the modes of display 0,
 * then the output and input sound devices. A query that fails leaves its entry out or partly
 * filled, and the probe goes on.
 */
#include <SDL.h>

#include "platform/sdl/sdl_platform.h"

namespace mv::platform {

namespace {

void probe_sound(bool capture, std::vector<SoundDevice>& out) {
  // The count is -1 when SDL cannot list the devices explicitly; the loop then adds nothing.
  const int count = SDL_GetNumAudioDevices(capture ? 1 : 0);
  for (int i = 0; i < count; i++) {
    const char* name = SDL_GetAudioDeviceName(i, capture ? 1 : 0);
    SoundDevice device;
    device.name = name != nullptr ? name : "";
    SDL_AudioSpec spec{};
    // A device whose format cannot be read still goes into the list, with its name alone filled
    // in.
    if (SDL_GetAudioDeviceSpec(i, capture ? 1 : 0, &spec) == 0) {
      device.channels = spec.channels;
      device.frequency = spec.freq;
      device.bits = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format));
    }
    out.push_back(device);
  }
}

}  // namespace

void probe_sdl_devices(EnvironmentInfo& info) {
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; i++) {
    const char* name = SDL_GetDisplayName(i);
    // Names count from 1 while SDL counts from 0: index 0 becomes "DISPLAY1".
    info.displays.push_back({"DISPLAY" + std::to_string(i + 1), name != nullptr ? name : "", true,
                             i == 0});
  }
  for (int m = 0, count = displays > 0 ? SDL_GetNumDisplayModes(0) : 0; m < count; m++) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, m, &mode) == 0) {
      info.modes.push_back({mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)),
                            mode.refresh_rate});
    }
  }
  // Counted with the audio subsystem held only for the count; it is reference-counted, so a
  // running sound device is not disturbed.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    probe_sound(false, info.outputs);
    probe_sound(true, info.inputs);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

}  // namespace mv::platform
