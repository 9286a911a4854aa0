/*
 * Starts the information log afresh and fills it with a description of the machine. The old file
 * is removed first, then write_info_line adds the report line by line from values the caller has
 * already gathered in `facts` and `info`; nothing is measured here. Device and processor names
 * pass through sjis on their way to the log.
 */
#include "devtools/environment_report.h"

#include <cstdio>
#include <string>

#include "core/engine.h"
#include "core/logs.h"
#include "graphics/direct3d_device.h"
#include "platform/text_encoding.h"

namespace mv {

namespace {

// ▼
constexpr char kMark[] = "\x81\xA5";

// Callers take c_str() of the result inside the log call itself; the temporary lives until that
// statement ends.
std::string sjis(const std::string& utf8) {
  std::string out;
  platform::utf8_to_sjis(utf8, out);
  return out;
}

// A device's best format. SDL converts any format the engine gives it, so a device whose own
// format is not known counts as the best one.
const char* format_name(const platform::SoundDevice& d) {
  const bool wide = d.bits == 0 || d.bits >= 16;
  // Rates are tested from the highest down, so one between two steps gets the lower: 32000 Hz at
  // 16 bits reads "22.05kHz(16-bit)", and 8000 Hz reads "Disable".
  if (d.frequency == 0 || d.frequency >= 44100) return wide ? "44.1kHz(16-bit)" : "44.1kHz(8-bit)";
  if (d.frequency >= 22050) return wide ? "22.05kHz(16-bit)" : "22.05kHz,(8-bit)";
  if (d.frequency >= 11025) return wide ? "11.025kHz(16-bit)" : "11.025kHz(8-bit)";
  return "Disable";
}

void sound_devices(Engine& engine, const char* heading,
                   const std::vector<platform::SoundDevice>& devices) {
  write_info_line(engine, "", "%s", heading);
  for (size_t i = 0; i < devices.size(); i++) {
    const platform::SoundDevice& d = devices[i];
    write_info_line(engine, "", "%s Name: %s, %d, %s, %s", kMark, sjis(d.name).c_str(),
                    static_cast<int>(i), format_name(d), d.channels >= 2 ? "Stereo" : "Mono");
  }
}

}  // namespace

void write_environment_report(Engine& engine, const EnvironmentFacts& facts,
                              const platform::EnvironmentInfo& info) {
  {
    // The file and its header flag change under one lock, so no other holder of it sees a removed
    // log still marked as having its header.
    EngineLockGuard guard(engine.lock);
    std::remove(engine.logs.info_path.c_str());
    engine.logs.info_header_written = false;
  }
  constexpr uint64_t kMiB = 1024 * 1024;
  write_info_line(engine, "", "OS_VER = %d", facts.os_code);
  write_info_line(engine, "", "CPU_NAME = %s", sjis(info.processor).c_str());
  write_info_line(engine, "", "CPU_MMX = %d", info.mmx ? 1 : 0);
  write_info_line(engine, "", "CPU_SSE = %d", info.sse ? 1 : 0);
  write_info_line(engine, "", "CPU_SSE2 = %d", info.sse2 ? 1 : 0);
  write_info_line(engine, "", "CPU_CORENUM = %d", info.cores);
  write_info_line(engine, "", "CPU_COREUSE = %d", facts.cores_used);
  write_info_line(engine, "", "DirectX_VER = %d", kDirectXVersion);
  // Whole MiB, rounded down: 4294967295 bytes print as 4095. The quotient is 64 bits wide, so it
  // is cast to match %u.
  write_info_line(engine, "", "MEM_TOTAL = %u MB", static_cast<unsigned>(info.memory_total / kMiB));
  write_info_line(engine, "", "MEM_AVAIL = %u MB", static_cast<unsigned>(info.memory_available / kMiB));
  write_info_line(engine, "", "SCREEN = %d x %d x %d bit (%dHz)", facts.desktop.width,
                  facts.desktop.height, facts.desktop.bits_per_pixel, facts.desktop.refresh_rate);
  write_info_line(engine, "", "ADMIN = %d", info.administrator ? 1 : 0);
  write_info_line(engine, "", "VIDEO");
  for (const platform::DisplayDevice& d : info.displays) {
    // The two flags join up: an attached primary display ends in "DP", one that is neither ends in
    // nothing.
    write_info_line(engine, "", "%s Name: %s [%s] %s%s", kMark, sjis(d.name).c_str(),
                    sjis(d.description).c_str(), d.attached ? "D" : "", d.primary ? "P" : "");
  }
  sound_devices(engine, "SOUND[OUTPUT]", info.outputs);
  sound_devices(engine, "SOUND[INPUT]", info.inputs);
  write_info_line(engine, "", "DISPLAYMODE");
  // The printed number is the place in the full list, so modes of 8 bits or fewer leave gaps and
  // also count towards the 10000.
  for (size_t i = 0; i < info.modes.size() && i < 10000; i++) {
    const platform::DisplayMode& m = info.modes[i];
    if (m.bits_per_pixel > 8) {
      write_info_line(engine, "", "[%3d]%4dx%4d %2d bit (%d Hz)", static_cast<int>(i), m.width,
                      m.height, m.bits_per_pixel, m.refresh_rate);
    }
  }
}

}  // namespace mv
