// morvel-settings: the player's settings program. Shows the settings of one game folder in a
// window, or prints and changes them from the command line; writes the folder's mvcfg.dat.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/version.h"
#include "settings_cli.h"
#include "settings_window.h"

namespace {

constexpr char kUsage[] =
    "usage: morvel-settings GAMEDIR                  the settings window\n"
    "       morvel-settings GAMEDIR --show           every setting, its value and meaning\n"
    "       morvel-settings GAMEDIR --set NAME=VALUE...\n"
    "       morvel-settings GAMEDIR --reset          every setting back to the built-in value\n"
    "       morvel-settings --help | --version\n"
    "Reads and writes GAMEDIR/mvcfg.dat, the engine settings of the game in GAMEDIR\n"
    "(docs/settings.md lists the names and values). The file is replaced only when it is\n"
    "written completely; words the engine does not read keep their bytes.\n"
    "Exit status: 0 done, 1 the file or the window failed, 2 a bad command line.\n";

int usage_error(const char* what) {
  std::fprintf(stderr, "morvel-settings: %s\n%s", what, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The engine's settings switch is passed on by older starters; it asks for nothing more.
  if (!args.empty() && (args[0] == "/mvcfg" || args[0] == "/MVCFG")) args.erase(args.begin());
  for (const std::string& a : args) {
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("morvel-settings %s\n", mv::kVersion);
      return 0;
    }
  }
  if (args.empty()) return usage_error("name the game folder");
  const std::string folder = args[0];
  if (folder.size() > 1 && folder[0] == '-')
    return usage_error(("unknown option " + folder).c_str());
  if (args.size() == 1) return mv::settings::run_settings_window(folder, stderr);
  const std::string& action = args[1];
  if (action == "--show" && args.size() == 2) return mv::settings::run_show(folder, stdout, stderr);
  if (action == "--reset" && args.size() == 2) return mv::settings::run_reset(folder, stderr);
  if (action == "--set" && args.size() > 2) {
    return mv::settings::run_set(folder, {args.begin() + 2, args.end()}, stderr);
  }
  return usage_error(("cannot understand '" + action + "' here").c_str());
}
