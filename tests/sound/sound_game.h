// A compiled game with sound on the headless device: the sound thread's passes run on the
// virtual clock, and the device keeps everything it mixed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mvcc/compiled_game.h"
#include "platform/audio_device.h"
#include "sound/sound_object.h"

namespace mv::sound::test {

// A 48 kHz stereo 16-bit WAV whose samples are f(frame, channel).
std::string tone_wav(int frames, const std::function<int16_t(int, int)>& f, int rate = 48000);
// The sample a tone_test_wav holds at a frame: distinct values, never 0.
int16_t ramp_sample(int frame, int channel);

class SoundGame {
 public:
  // threaded: the SDL backend's shape, a real sound thread on the real clock and SDL's dummy
  // audio output (nothing is captured).
  explicit SoundGame(bool threaded = false);
  ~SoundGame();

  // Writes `files` into the game folder, compiles `body` after `declarations` and starts the
  // script machine and the sound thread (with the keep-alive sound).
  bool start(const std::string& declarations, const std::string& body,
             const std::vector<std::pair<std::string, std::string>>& files);
  // Each frame: the command passes, then a frame's time asleep (the sound passes run in it).
  void frames(int n, uint32_t frame_ms = 16);

  int64_t integer(const std::string& variable) { return game.integer(variable); }
  SoundObject* object(const std::string& path);  // "S0/..." as normalised
  const std::vector<int16_t>& captured() const { return device_->captured(); }
  // The first captured frame whose left sample is non-zero, from `from`; -1 for none.
  int64_t first_sound(int64_t from = 0) const;

  mv::test::CompiledGame game;
  Engine& engine = game.run.engine;

 private:
  bool threaded_;
  platform::HeadlessAudioDevice* device_ = nullptr;
};

}  // namespace mv::sound::test
