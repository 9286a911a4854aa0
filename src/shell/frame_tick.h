// One engine frame: input, the command passes, composition, pacing and presentation.
#pragma once

namespace mv {

struct Engine;

// Returns true when the engine must close.
bool frame_tick(Engine& engine);

}  // namespace mv
