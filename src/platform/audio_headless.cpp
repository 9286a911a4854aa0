/*
 * Produces sound in step with a clock instead of a sound card. catch_up turns the time elapsed
 * into a total frame count, mixes what is missing and, if wanted, appends it as 16-bit samples.
 * write_capture catches up first, then saves those samples.
 */
#include <cstdio>
#include <memory>

#include "platform/audio_device.h"
#include "platform/clock.h"

namespace mv::platform {

namespace {

constexpr uint32_t kHeadlessRate = 48000;
constexpr uint32_t kChunkFrames = 1024;

}  // namespace

// keep_ tests the member path because the parameter has already been moved from.
HeadlessAudioDevice::HeadlessAudioDevice(Clock& clock, std::string capture_path, bool keep_samples)
    : AudioDevice("headless", kHeadlessRate),
      clock_(clock),
      capture_path_(std::move(capture_path)),
      keep_(keep_samples || !capture_path_.empty()),
      last_ms_(clock.now_ms()),
      scratch_(static_cast<size_t>(kChunkFrames) * 2) {}

// Writing reads the clock once more, so the clock must outlive the device.
HeadlessAudioDevice::~HeadlessAudioDevice() {
  if (!capture_path_.empty()) {
    std::string error;
    if (!write_capture(error)) {
      std::fprintf(stderr, "morvel: %s\n", error.c_str());
    }
  }
}

void HeadlessAudioDevice::catch_up() {
  const uint32_t now = clock_.now_ms();
  // Unsigned subtraction survives the millisecond counter wrapping: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  elapsed_ms_ += static_cast<uint32_t>(now - last_ms_);
  last_ms_ = now;
  const uint64_t target = elapsed_ms_ * mixer().output_rate() / 1000;
  // 25 ms make 1200 frames, mixed as 1024 and then 176 to fit the scratch buffer.
  while (mixed_frames_ < target) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kChunkFrames, target - mixed_frames_));
    mixer().mix(scratch_.data(), n);
    if (keep_) {
      const size_t at = captured_.size();
      captured_.resize(at + static_cast<size_t>(n) * 2);
      float_to_s16(scratch_.data(), captured_.data() + at, static_cast<size_t>(n) * 2);
    }
    mixed_frames_ += n;
  }
}

bool HeadlessAudioDevice::write_capture(std::string& error) {
  catch_up();
  const PcmFormat format{2, kHeadlessRate, 16, 4};
  const std::vector<uint8_t> image = wave_image(
      format, reinterpret_cast<const uint8_t*>(captured_.data()), captured_.size() * 2);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(capture_path_.c_str(), "wb"), std::fclose);
  if (!file || std::fwrite(image.data(), 1, image.size(), file.get()) != image.size()) {
    error = "cannot write the captured audio to " + capture_path_ +
            " (check that its folder exists and is writable)";
    return false;
  }
  return true;
}

}  // namespace mv::platform
