// The state of the files subsystem held by the engine.
#pragma once

namespace mv {

struct FilesState {};

}  // namespace mv
