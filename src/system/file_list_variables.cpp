// System variables 14 and 15: the names SYSTEM 21 found in the `comic` folder, and their count
// (which scripts may set, to shorten the list they walk).
#include "core/engine.h"
#include "core/errors.h"
#include "script/script_state.h"
#include "script/system_variables.h"
#include "system/system_commands.h"
#include "system/system_state.h"

namespace mv {

namespace {

constexpr int32_t kVarFileList = 14;
constexpr int32_t kVarFileListCount = 15;

constexpr int32_t kErrIndexOutOfRange = 107010;

bool read_name(Engine& engine, int32_t, int64_t k, std::string& out) {
  const std::vector<std::string>& list = engine.system->file_list;
  if (k < 0 || static_cast<size_t>(k) >= list.size()) {
    report_in_script(engine, kErrIndexOutOfRange, 1);
    return false;
  }
  out = list[static_cast<size_t>(k)];
  return true;
}

int64_t read_count(Engine& engine, int32_t, int64_t) { return engine.system->file_list_count; }

void write_count(Engine& engine, int32_t, int64_t, int64_t value) {
  engine.system->file_list_count = value;
}

}  // namespace

void install_system_variables(Engine& engine) {
  std::array<SystemVariableHook, kSystemVariableCount>& hooks = engine.script->system.hooks;
  hooks[kVarFileList].read_text = read_name;
  hooks[kVarFileListCount].read_number = read_count;
  hooks[kVarFileListCount].write_number = write_count;
}

}  // namespace mv
