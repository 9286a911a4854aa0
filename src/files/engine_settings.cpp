/*
 * Fills the engine's settings from a file of 32-bit words and tests whether the data folder
 * accepts new files. The reader hands whatever bytes it got to apply_settings_words, which needs
 * no engine, and nearly all words must pass a range check before they replace a field. Both jobs
 * write to the same settings object but to different fields, so neither needs the other to have
 * run first.
 */
#include "files/engine_settings.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "common/byte_reader.h"
#include "core/engine.h"

namespace mv {

namespace {

// Keeps `value` when it is one of 0..highest.
void take(uint8_t& field, uint32_t value, uint32_t highest) {
  // The test runs on all 32 bits before narrowing: 257 cut to a byte first would become 1 and be
  // accepted.
  if (value <= highest) {
    field = static_cast<uint8_t>(value);
  }
}

}  // namespace

void apply_settings_words(EngineSettings& s, std::span<const uint8_t> bytes) {
  std::array<uint32_t, kSettingsWordCount> word{};
  // Only whole words count: a 10-byte file fills words 0 and 1, and its last two bytes are
  // dropped.
  for (size_t i = 0; i < kSettingsWordCount && 4 * i + 4 <= bytes.size(); i++) {
    word[i] = load_le32(bytes.data() + 4 * i);
  }
  take(s.window_menu_behaviour, word[0], 1);
  take(s.unused_flag, word[1], 1);
  take(s.image_processing_mode, word[2], 1);
  take(s.allocation_mode, word[3], 1);
  // Words past the end of a short file are zero, so a file under 20 bytes turns this on, while a
  // missing file never gets here.
  if (word[4] == 0) {
    s.processor_use = true;
  }
  take(s.display_cooperative, word[5], 1);
  take(s.input_presentation, word[6], 1);
  take(s.system_flag, word[7], 1);
  take(s.direct3d_and_report, word[11], 1);
  take(s.device_creation, word[12], 1);
  take(s.textures_16bit, word[13], 1);
  take(s.texture_dither, word[14], 1);
  take(s.texture_size_limit, word[15], 2);
  take(s.sampler_a, word[16], 2);
  take(s.sampler_b, word[17], 2);
  take(s.texture_creation, word[18], 1);
  take(s.worker_limit, word[19], 64);
}

void read_engine_settings(Engine& engine) {
  std::string path = engine.paths.executable_folder + "mvcfg.dat";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return;
  }
  std::vector<uint8_t> bytes(4 * kSettingsWordCount);
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  bytes.resize(got);
  apply_settings_words(*engine.settings, bytes);
}

void probe_data_folder(Engine& engine) {
  // A name of our own, created exclusively: a player's file of any name is never touched.
  const std::filesystem::path folder(engine.paths.data_folder);
  std::random_device random;
  for (int attempt = 0; attempt < 16; attempt++) {
    char name[40];
    std::snprintf(name, sizeof name, "mvcfg.ini.probe-%08x", static_cast<unsigned>(random()));
    const std::filesystem::path probe = folder / name;
    std::FILE* f = std::fopen(probe.string().c_str(), "wbx");
    if (f != nullptr) {
      std::fclose(f);
      std::error_code ec;
      std::filesystem::remove(probe, ec);
      return;
    }
    // Only a name already taken is worth another try; any other error, or sixteen taken names in a
    // row, leads to the flag below.
    if (errno != EEXIST) {
      break;
    }
  }
  engine.settings->data_folder_read_only = true;
}

}  // namespace mv
