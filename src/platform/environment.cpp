/*
 * Gathers a snapshot of the machine from several sources, each with a fallback where the first
 * gives nothing. The processor comes from CPUID, then /proc/cpuinfo; memory from sysinfo, refined
 * by /proc/meminfo; the documents folder from xdg-user-dir, then HOME. Display and sound devices
 * depend on the platform's backend: SDL is probed, otherwise the window system's desktop mode
 * stands for one virtual display.
 */
#include "platform/environment.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/durable_file.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/sdl/sdl_platform.h"

namespace mv::platform {

namespace {

void probe_processor(EnvironmentInfo& info) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) != 0) {
    info.mmx = (d & bit_MMX) != 0;
    info.sse = (d & bit_SSE) != 0;
    info.sse2 = (d & bit_SSE2) != 0;
  }
  // This leaf returns the highest extended leaf in a; the brand string needs 0x80000002 to
  // 0x80000004.
  if (__get_cpuid(0x80000000, &a, &b, &c, &d) != 0 && a >= 0x80000004) {
    // Three leaves of 16 bytes fill 48; the zeroed last byte ends the string.
    char brand[49] = {};
    for (unsigned i = 0; i < 3; i++) {
      unsigned r[4] = {};
      __get_cpuid(0x80000002 + i, &r[0], &r[1], &r[2], &r[3]);
      std::memcpy(brand + 16 * i, r, 16);
    }
    info.processor = brand;
  }
#endif
  if (info.processor.empty()) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
      if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
        info.processor = line.substr(line.find(':') + 2);
        break;
      }
    }
  }
  // Leading blanks of the brand string are padding.
  info.processor.erase(0, info.processor.find_first_not_of(' '));
  // hardware_concurrency() may return 0 when the count is unknown.
  info.cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

MemoryStatus memory_status() {
  MemoryStatus m;
  struct sysinfo s {};
  if (sysinfo(&s) == 0) {
    m.total = static_cast<uint64_t>(s.totalram) * s.mem_unit;
    // A first estimate, which leaves out the page cache; MemAvailable below replaces it where the
    // kernel reports it.
    m.available = static_cast<uint64_t>(s.freeram + s.bufferram) * s.mem_unit;
  }
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") {
      m.available = kib * 1024;
    }
  }
  return m;
}

std::string documents_folder() {
  const std::string dir = run_for_output("xdg-user-dir", {"DOCUMENTS"});
  // An empty or relative answer falls through to HOME, so the result is absolute or empty.
  if (!dir.empty() && dir[0] == '/') {
    return dir;
  }
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? std::string(home) + "/Documents" : std::string();
}

EnvironmentInfo probe_environment(const Platform& platform) {
  EnvironmentInfo info;
  probe_processor(info);
  const MemoryStatus memory = memory_status();
  info.memory_total = memory.total;
  info.memory_available = memory.available;
  info.administrator = geteuid() == 0;
  if (std::strcmp(platform.backend, "sdl") == 0) {
    probe_sdl_devices(info);
  } else if (platform.windows) {
    const DesktopInfo d = platform.windows->desktop();
    info.displays.push_back({"headless", "virtual display", true, true});
    info.modes.push_back({d.width, d.height, d.bits_per_pixel, d.refresh_rate});
  }
  return info;
}

}  // namespace mv::platform
