// `mvcc mv`: started by the engine as its compiler (system/MVCom/MVCom below a game's folder),
// compiles every .mvs file of the game's folder and hands the compiled files to the engine
// through the compiler link's shared memory.
#pragma once

#include <ostream>

namespace mv::mvcc {

// 0 handed over, 1 the sources had errors (the engine is told not to start), 2 no engine link.
int serve_compiler_link(std::ostream& err);

}  // namespace mv::mvcc
