/*
 * Runs a compiled script together with the sound system so that a test can compare what the script
 * read with what was heard. start() compiles the script, installs an audio device and starts the
 * sound thread; frames() then advances script and clock in turn, and object() and first_sound()
 * inspect the result. On the headless device all timing comes from the virtual clock, so sound
 * moves on only while frames() sleeps.
 */
#include "sound/sound_game.h"

#include <cstdlib>
#include <cstring>

#include "platform/headless/headless.h"

#include "core/engine.h"
#include "shell/script_start.h"
#include "sound/sound_playback.h"
#include "sound/sound_startup.h"
#include "sound/sound_thread.h"

namespace mv::sound::test {

std::string tone_wav(int frames, const std::function<int16_t(int, int)>& f, int rate) {
  std::vector<int16_t> samples;
  for (int i = 0; i < frames; ++i) {
    samples.push_back(f(i, 0));
    samples.push_back(f(i, 1));
  }
  const platform::PcmFormat format{2, static_cast<uint32_t>(rate), 16, 4};
  const std::vector<uint8_t> image = platform::wave_image(
      format, reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * 2);
  return std::string(image.begin(), image.end());
}

int16_t ramp_sample(int frame, int channel) {
  // The values run from 1000 to 21002, so they fit 16 bits and are never silent. They repeat every
  // 20000 frames.
  return static_cast<int16_t>(1000 + frame % 20000 + channel * 3);
}

SoundGame::SoundGame(bool threaded) : threaded_(threaded) {}

SoundGame::~SoundGame() {
  // The thread is stopped before the device is released, so no sound pass can reach a device that
  // is gone.
  engine.flags.halted = true;
  stop_sound_thread(engine);
  release_sound_device(engine);
}

bool SoundGame::start(const std::string& declarations, const std::string& body,
                      const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, bytes] : files) {
    game.run.t.write_file(name, bytes);
  }
  // The game waits at the end instead of ending (an ended game halts the engine).
  if (!game.compile(mv::test::game(declarations, body + "WAIT frames=1000000\n")) ||
      !game.start()) {
    return false;
  }
  if (threaded_) {
    // SDL reads the variable when audio is opened, so it must be set first.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine.platform.backend = "sdl";
    engine.platform.clock = std::make_unique<platform::HeadlessClock>(true);
    std::string error;
    engine.platform.audio = platform::open_audio_device({}, *engine.platform.clock, error);
    if (!engine.platform.audio) {
      return false;
    }
  } else {
    auto device =
        std::make_unique<platform::HeadlessAudioDevice>(*engine.platform.clock, "", true);
    // The engine takes ownership; this plain pointer serves captured(). It stays null in a
    // threaded game, where captured() and first_sound() must not be used.
    device_ = device.get();
    engine.platform.audio = std::move(device);
  }
  // Both fields must be in place before the thread starts using them.
  engine.sound->device = engine.platform.audio.get();
  engine.sound->available = true;
  start_sound_thread(engine);
  create_keep_alive_sound(engine);
  return true;
}

void SoundGame::frames(int n, uint32_t frame_ms) {
  // An engine halted by an error ends the loop early.
  for (int i = 0; i < n && !engine.flags.halted; ++i) {
    run_command_passes(engine);
    engine.platform.clock->sleep_ms(frame_ms);
  }
}

SoundObject* SoundGame::object(const std::string& path) {
  Node* at = engine.trees.sound.root;
  size_t start = 0;
  while (at != nullptr) {
    const size_t slash = path.find('/', start);
    // Takes one path part per round: "S0/music/a" is looked up as S0, then music, then a. A
    // missing part leaves a null node for sound_of.
    const std::string name = path.substr(start, slash == std::string::npos ? slash : slash - start);
    Node* next = nullptr;
    for (Node* c = at->first_child; c != nullptr; c = c->next_sibling) {
      if (c->name == name) next = c;
    }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return sound_of(at);
}

int64_t SoundGame::first_sound(int64_t from) const {
  const std::vector<int16_t>& c = captured();
  // Counts in stereo frames and looks at the left channel; a start beyond the capture gives -1.
  for (size_t i = static_cast<size_t>(from) * 2; i < c.size(); i += 2) {
    if (c[i] != 0) return static_cast<int64_t>(i / 2);
  }
  return -1;
}

}  // namespace mv::sound::test
