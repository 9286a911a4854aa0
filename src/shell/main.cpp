// The morvel executable: runs a game folder.
#include <cstdio>
#include <string>
#include <vector>

#include "common/version.h"
#include "shell/command_line.h"
#include "shell/run.h"

// Returns 2 for a bad command line, otherwise 0 or the result of run_engine. Help and version are
// served after the whole line has parsed, so "--help --frames 0" reports the error instead.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  mv::RunOptions options;
  std::string error;
  if (!mv::parse_command_line(args, options, error)) {
    std::fprintf(stderr, "morvel: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(mv::kUsage, stdout);
    std::printf("\nmorvel %s\n", mv::kVersion);
    return 0;
  }
  if (options.version) {
    std::printf("morvel %s\n", mv::kVersion);
    return 0;
  }
  return mv::run_engine(options);
}
