/*
 * Brings sound up at start and takes it down at exit. open_sound_device sets the device pointer
 * and the available flag, which load_midi and create_keep_alive_sound test, so it has to run
 * before both. The keep-alive sound goes through the request ring, whose name buffers
 * start_sound_thread allocates, so that call must also come before it. On the way down the sound
 * thread finishes first, then the MIDI voice and plug-in go, and the device last.
 */
#include "sound/sound_startup.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/logs.h"
#include "script/script_state.h"
#include "sound/sound_playback.h"
#include "sound/sound_thread.h"

namespace mv::sound {

namespace {

constexpr const char* kMidiPluginFile = "mvmid.so";
constexpr const char* kKeepAliveName = "ROOT";
constexpr int32_t kKeepAliveLevel = 2;
constexpr size_t kSoundAvailableVariable = 4;

int64_t read_sound_available(Engine& engine, int32_t, int64_t) {
  return engine.sound->available ? 1 : 0;
}

}  // namespace

void open_sound_device(Engine& engine, const std::string& capture_path) {
  if (engine.script == nullptr) {
    return;
  }
  // Installed before the test for requested sound, so a script can still read the variable, as 0,
  // in a run without sound.
  engine.script->system.hooks[kSoundAvailableVariable].read_number = read_sound_available;
  if (engine.script->config.sound_requested == 0) {
    return;
  }
  platform::AudioOptions options;
  options.headless = std::string(engine.platform.backend) == "headless";
  options.capture_path = capture_path;
  std::string error;
  engine.platform.audio = platform::open_audio_device(options, *engine.platform.clock, error);
  if (!engine.platform.audio) {
    write_info_line(engine, "", "sound: %s; running without sound", error.c_str());
    std::fprintf(stderr, "morvel: sound: %s; running without sound\n", error.c_str());
    return;
  }
  // A borrowed pointer: engine.platform.audio owns the device, and release_sound_device clears
  // this before resetting the owner.
  engine.sound->device = engine.platform.audio.get();
  engine.sound->available = true;
}

std::vector<std::string> midi_plugin_places(const Engine& engine) {
  // The engine's "executable folder" is the game's; the program itself may live elsewhere.
  const std::string program_folder =
      std::filesystem::path(engine.paths.executable_path).parent_path().string();
  std::vector<std::string> places;
  // The parent path is empty for a program path with no folder; joining it would look in the file
  // system root.
  if (!program_folder.empty()) {
    places.push_back(program_folder + "/" + kMidiPluginFile);
  }
  places.push_back(engine.paths.executable_folder + kMidiPluginFile);
  places.push_back(std::string(MORVEL_PLUGIN_DIR) + "/" + kMidiPluginFile);
  return places;
}

void load_midi(Engine& engine) {
  SoundState& s = *engine.sound;
  for (const std::string& path : midi_plugin_places(engine)) {
    if (platform::load_midi_plugin(path, s.midi)) {
      break;
    }
  }
  // Without a device the plug-in stays loaded but midi_voice remains -1, which
  // release_sound_device takes as no voice to destroy.
  if (s.device != nullptr && s.midi.library != nullptr) {
    s.midi_voice = platform::attach_midi_plugin(s.midi, s.device->mixer());
  }
}

void create_keep_alive_sound(Engine& engine) {
  if (!engine.sound->available || engine.trees.sound.root == nullptr) {
    return;
  }
  Node* node = nullptr;
  {
    EngineLockGuard lock(engine.lock);
    node = new_node(engine.trees.store);
    if (node == nullptr || !make_name(node, kKeepAliveName)) {
      return;
    }
    auto record = std::make_unique<SoundRecord>();
    record->object.file_name[0] = ' ';
    // serve_load does not choose a decoder and open_stream picks by this field, so it must be set
    // before the Load request.
    record->object.decoder = DecoderKind::Wav;
    node->record = std::move(record);
    insert_child(engine.trees.sound.root, node, kKeepAliveKey);
  }
  // Queued ahead of Play so that the level, 2 out of 256, is in place before the buffer starts.
  // queue_request takes the engine lock itself.
  queue_request(engine, node, Request::SetLevelNow, kKeepAliveLevel);
  queue_request(engine, node, Request::Load, 0, " ");
  queue_request(engine, node, Request::Play, 0);
}

void stop_sound_thread(Engine& engine) {
  if (engine.sound != nullptr) {
    wait_for_sound_thread(engine);
  }
}

void release_sound_device(Engine& engine) {
  if (engine.sound == nullptr) {
    return;
  }
  // The thread releases every buffer on its way out; the device must outlive them.
  engine.flags.halted = true;
  wait_for_sound_thread(engine);
  // The mixer stops rendering the plug-in before the plug-in lets its synthesizer go.
  if (engine.sound->midi_voice >= 0 && engine.sound->device != nullptr) {
    engine.sound->device->catch_up();
    engine.sound->device->mixer().destroy_voice(engine.sound->midi_voice);
    // Together with the cleared release pointer below, this keeps a second call from repeating
    // either step.
    engine.sound->midi_voice = -1;
  }
  if (engine.sound->midi.release != nullptr) {
    engine.sound->midi.release();
    engine.sound->midi.release = nullptr;
  }
  engine.sound->device = nullptr;
  engine.sound->available = false;
  engine.platform.audio.reset();
}

}  // namespace mv::sound
