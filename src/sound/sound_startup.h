// The sound steps of start-up and shutdown.
#pragma once

#include <string>
#include <vector>

namespace mv {

struct Engine;

namespace sound {

// When the configuration script asks for sound: opens the device (headless: on the virtual
// clock, captured to `capture_path` when given). A device that cannot be opened leaves sound
// unavailable, which is not an error.
void open_sound_device(Engine& engine, const std::string& capture_path);
// Where mvmid.so is looked for, in order: beside the running program, in the game folder, in
// the installed library folder.
std::vector<std::string> midi_plugin_places(const Engine& engine);
// The first mvmid.so of those places; with a sound device, it renders into the mixer. A missing
// one leaves MIDI_PLAY without effect.
void load_midi(Engine& engine);
// When sound is available: the silent ROOT sound that keeps the device streaming.
void create_keep_alive_sound(Engine& engine);
// Waits for the sound thread (the halted flag must be set).
void stop_sound_thread(Engine& engine);
// Releases the MIDI plug-in and the device (after the sound thread has released every buffer).
void release_sound_device(Engine& engine);

}  // namespace sound
}  // namespace mv
