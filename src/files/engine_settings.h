// The player's engine settings (mvcfg.dat beside the executable, written by the settings program
// and only read here) and the write probe of the data folder.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mv {

struct Engine;

// Each word of the file takes effect only when it holds one of its accepted values; otherwise the
// built-in default below stays.
struct EngineSettings {
  uint8_t window_menu_behaviour = 0;  // word 0
  uint8_t unused_flag = 0;            // word 1, read by nothing
  uint8_t image_processing_mode = 0;  // word 2
  uint8_t allocation_mode = 0;        // word 3
  bool processor_use = false;         // word 4 == 0
  uint8_t display_cooperative = 0;    // word 5
  uint8_t input_presentation = 0;     // word 6
  uint8_t system_flag = 0;            // word 7, returned to scripts by the system command
  uint8_t direct3d_and_report = 0;    // word 11: the Direct3D renderer and the environment report
  uint8_t device_creation = 0;        // word 12
  uint8_t textures_16bit = 0;         // word 13
  uint8_t texture_dither = 0;         // word 14
  uint8_t texture_size_limit = 0;     // word 15: 0 none, 1 1024 x 1024, 2 256 x 256
  uint8_t sampler_a = 0;              // word 16
  uint8_t sampler_b = 0;              // word 17
  uint8_t texture_creation = 0;       // word 18
  uint8_t worker_limit = 0;           // word 19, our own: most compositor threads, 0 unset
  bool data_folder_read_only = false;  // set by the write probe

  friend bool operator==(const EngineSettings&, const EngineSettings&) = default;
};

inline constexpr size_t kSettingsWordCount = 32;

// Applies up to 32 little-endian words (a short file leaves the rest zero).
void apply_settings_words(EngineSettings& settings, std::span<const uint8_t> bytes);

// Reads mvcfg.dat from the executable's folder; a missing file keeps every default.
void read_engine_settings(Engine& engine);

// Creates and deletes a file of its own in the data folder; sets data_folder_read_only when it
// cannot.
void probe_data_folder(Engine& engine);

}  // namespace mv
