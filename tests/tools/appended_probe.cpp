// A stand-in engine for the command-line tests: detects an archive appended to itself and prints
// the file named on its command line from it.
#include <cstdio>

#include "files/appended_archive.h"
#include "files/load_file.h"
#include "files/pack_index.h"
#include "support/test_engine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: appended_probe NAME\n");
    return 2;
  }
  mv::test::TestEngine t;
  t.engine.paths.executable_path = argv[0];
  mv::detect_appended_archive(t.engine);
  if (!t.engine.paths.appended_archive_in_use) {
    std::printf("no appended archive (recorded size %d)\n", t.engine.paths.recorded_size);
    return 0;
  }
  mv::FileRecord record;
  if (mv::build_pack_index(t.engine) != 0 ||
      mv::load_file(t.engine, record, argv[1], true, true) != 0) {
    std::fprintf(stderr, "appended_probe: %s\n", t.engine.errors.message.c_str());
    return 1;
  }
  std::fwrite(record.data.data(), 1, record.data.size(), stdout);
  return 0;
}
