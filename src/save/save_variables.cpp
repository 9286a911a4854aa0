// System variable 490, `save_status`: the outcome of the last save or load.
#include "core/engine.h"
#include "save/save_state.h"
#include "script/script_state.h"
#include "script/system_variables.h"

namespace mv {

namespace {

int64_t read_status(Engine& engine, int32_t, int64_t) { return engine.save->status; }

}  // namespace

void install_save_variables(Engine& engine) {
  engine.script->system.hooks[kSaveStatusVariable].read_number = read_status;
}

}  // namespace mv
