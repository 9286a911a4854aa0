// What the machine offers, for the environment report and the system variables: the processor,
// memory, display devices and modes, sound devices, the user's folders. Names are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv::platform {

struct Platform;

struct DisplayDevice {
  std::string name;
  std::string description;
  bool attached = false;  // part of the desktop
  bool primary = false;
};

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  int refresh_rate = 0;
};

struct SoundDevice {
  std::string name;
  int channels = 0;       // 0 when not known
  int frequency = 0;      // the device's preferred rate in Hz; 0 when not known
  int bits = 0;           // its preferred sample size
};

struct EnvironmentInfo {
  std::string processor;  // the brand string
  bool mmx = false;
  bool sse = false;
  bool sse2 = false;
  int cores = 1;
  uint64_t memory_total = 0;      // bytes
  uint64_t memory_available = 0;  // bytes
  bool administrator = false;
  std::vector<DisplayDevice> displays;
  std::vector<DisplayMode> modes;
  std::vector<SoundDevice> outputs;
  std::vector<SoundDevice> inputs;
};

// The processor and memory from the system; the devices from the platform's backend (headless:
// one virtual display in its desktop mode and no sound devices).
EnvironmentInfo probe_environment(const Platform& platform);

// Physical memory now, in bytes; zeros when the system does not tell.
struct MemoryStatus {
  uint64_t total = 0;
  uint64_t available = 0;
};
MemoryStatus memory_status();

// The user's documents folder (xdg-user-dir DOCUMENTS, else HOME/Documents); a native path
// without a trailing '/', empty when neither names one. The folder programs keep their data in
// is user_data_folder() (durable_file.h).
std::string documents_folder();

}  // namespace mv::platform
