// The morvel executable: runs a game folder.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const char kUsage[] =
    "usage: morvel [options] [GAME_DIR]\n"
    "Runs the game in GAME_DIR (default: the folder of the executable).\n"
    "\n"
    "options:\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  std::string game_dir;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("morvel " MORVEL_VERSION);
      return 0;
    }
    if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "morvel: unknown option '%s' (see morvel --help)\n", argv[i]);
      return 2;
    }
    game_dir = argv[i];
  }
  if (game_dir.empty()) {
    game_dir = std::filesystem::path(argv[0]).parent_path().string();
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(game_dir) / "mvbin", ec)) {
    std::printf("morvel: there is no game in '%s' yet (no mvbin folder); nothing to run.\n",
                game_dir.c_str());
    return 0;
  }
  std::printf("morvel: found a game in '%s', but this build cannot run games yet.\n",
              game_dir.c_str());
  return 0;
}
