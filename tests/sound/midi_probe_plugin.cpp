// A stand-in MIDI plug-in that writes each call it gets into the file MORVEL_MIDI_PROBE_LOG
// names, so a test sees the calling shape the engine uses.
#include <cstdio>
#include <cstdlib>

namespace {

void note(const char* call, const char* argument) {
  const char* path = std::getenv("MORVEL_MIDI_PROBE_LOG");
  if (path == nullptr) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s %s\n", call, argument);
    std::fclose(f);
  }
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) int MVMID_LOAD(const char* path) {
  note("LOAD", path);
  return 0;
}
__attribute__((visibility("default"))) int MVMID_PLAY(int mode) {
  note("PLAY", mode == 1 ? "1" : "other");
  return 0;
}
__attribute__((visibility("default"))) int MVMID_STOP() {
  note("STOP", "-");
  return 0;
}
__attribute__((visibility("default"))) int MVMID_RELEASE() {
  note("RELEASE", "-");
  return 0;
}
__attribute__((visibility("default"))) int MVMID_DLLVER() {
  note("DLLVER", "-");
  return 0;
}
}
