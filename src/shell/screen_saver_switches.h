// The command line of a screen-saver build: "/p" shows the preview, "/a" (a password change)
// ends at once, "/c" or nothing shows what the program is; anything else ("/s") runs the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv {

struct Engine;

// True when the switches decided the run; `status` is then the exit status.
bool handle_screen_saver_switches(Engine& engine, const std::vector<std::string>& arguments,
                                  int64_t frames, int& status);

}  // namespace mv
