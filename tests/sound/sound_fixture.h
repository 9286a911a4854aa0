// Sound fixtures: files made at test time by sox and oggenc in a scratch folder, and sound
// objects loaded from them on a headless device.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/headless/headless.h"
#include "sound/sound_object.h"

namespace mv::sound::test {

// A fresh scratch folder, removed with its files at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  std::string path(const std::string& name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
};

// True when the command line ran and succeeded (its output is dropped).
bool run_tool(const std::string& command);
bool have_tool(const char* name);
std::vector<uint8_t> read_bytes(const std::string& path);

// One headless device on a virtual clock for the objects of a test.
struct TestDevice {
  platform::HeadlessClock clock{false, 0};
  platform::HeadlessAudioDevice device{clock, "", true};
};

// A sound object holding `image` as its loaded file.
std::unique_ptr<SoundObject> loaded_sound(std::vector<uint8_t> image, DecoderKind kind);

// Everything fill_half wrote for one second (the decode buffer's first byte-rate bytes).
std::vector<uint8_t> filled_second(const SoundObject& sound);

// A WAV image with the given chunks after the RIFF header ("fmt " etc.; each id + payload).
struct RawChunk {
  std::string id;
  std::vector<uint8_t> payload;
  int32_t declared = -1;  // the size field; -1 for the payload's size
};
std::vector<uint8_t> riff_image(const std::vector<RawChunk>& chunks, const char* form = "WAVE",
                                int64_t riff_size = -1);
std::vector<uint8_t> fmt_payload(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);

}  // namespace mv::sound::test
