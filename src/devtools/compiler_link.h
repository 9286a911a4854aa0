// The link to the script compiler in development layout: at start the compiler program below
// the game folder compiles the game's sources and hands the compiled files over through shared
// memory; they are served before loose files and packs for the whole run.
#pragma once

#include <string>

namespace mv {

struct Engine;

// Where the compiler is: "system/MVCom/MVCom" below the game's folder.
std::string compiler_program(const Engine& engine);

// 0: start-up goes on (the files were handed over, or there is no compiler to run); 1: start-up
// ends (the compiler failed, ended early, took too long or refused); -1: no shared memory.
int run_compiler_link(Engine& engine);

}  // namespace mv
