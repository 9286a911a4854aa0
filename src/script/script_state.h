// The state of the script machine held by the engine.
#pragma once

namespace mv {

struct ScriptState {};

}  // namespace mv
