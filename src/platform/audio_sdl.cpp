#include "platform/audio_sdl.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace mv::platform {

namespace {

constexpr int kWantedRate = 48000;
constexpr Uint16 kWantedPeriod = 1024;

class SdlAudioDevice;

// The callback's user data: SDL needs it at open, the device exists only once the rate is known.
struct CallbackSlot {
  SdlAudioDevice* device = nullptr;
};

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(SDL_AudioDeviceID id, const SDL_AudioSpec& spec, std::unique_ptr<CallbackSlot> slot)
      : AudioDevice("sdl", static_cast<uint32_t>(spec.freq)),
        id_(id),
        float_output_(spec.format == AUDIO_F32SYS),
        scratch_(static_cast<size_t>(spec.samples) * 2),
        slot_(std::move(slot)) {
    slot_->device = this;
    SDL_PauseAudioDevice(id_, 0);
  }

  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void fill(Uint8* stream, size_t len) {
    if (float_output_) {
      mixer().mix(reinterpret_cast<float*>(stream), static_cast<uint32_t>(len / 8));
      return;
    }
    auto* out = reinterpret_cast<int16_t*>(stream);
    size_t frames = len / 4;
    while (frames > 0) {
      const size_t n = std::min(frames, scratch_.size() / 2);
      mixer().mix(scratch_.data(), static_cast<uint32_t>(n));
      float_to_s16(scratch_.data(), out, n * 2);
      out += n * 2;
      frames -= n;
    }
  }

 private:
  SDL_AudioDeviceID id_;
  bool float_output_;
  std::vector<float> scratch_;  // 16-bit output only; sized once so the callback never allocates
  std::unique_ptr<CallbackSlot> slot_;
};

void SDLCALL audio_callback(void* user, Uint8* stream, int len) {
  SdlAudioDevice* device = static_cast<CallbackSlot*>(user)->device;
  if (device == nullptr) {
    SDL_memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  device->fill(stream, static_cast<size_t>(len));
}

void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library writes every step of a failed device search to the terminal (fifteen lines on a
// machine without sound) before SDL says the one thing that matters, which the engine reports.
// SDL loads the same library by the same name, so the handler set here is the one it uses; the
// library stays loaded for that.
void keep_alsa_quiet() {
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return;  // no ALSA: nothing to say anything
  }
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) {
    set(drop_alsa_message);
  }
}

}  // namespace

std::unique_ptr<AudioDevice> open_sdl_audio_device(std::string& error) {
  keep_alsa_quiet();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  auto slot = std::make_unique<CallbackSlot>();
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.channels = 2;
  want.samples = kWantedPeriod;
  want.callback = audio_callback;
  want.userdata = slot.get();
  SDL_AudioSpec have{};
  SDL_AudioDeviceID id = 0;
  for (SDL_AudioFormat format : {AUDIO_F32SYS, AUDIO_S16SYS}) {
    want.format = format;
    id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id != 0) {
      break;
    }
  }
  if (id == 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<SdlAudioDevice>(id, have, std::move(slot));
}

}  // namespace mv::platform
