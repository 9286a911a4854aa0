// Makes every subsystem's state that the engine owns, the command table filled in.
#pragma once

namespace mv {

struct Engine;

void make_engine_states(Engine& engine);

}  // namespace mv
