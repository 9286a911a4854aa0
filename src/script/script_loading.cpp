// The compiled script files read through load_file. Kept apart from the byte-level loaders so
// that those can be used and tested without the file layer.
#include "files/load_file.h"
#include "core/errors.h"
#include "script/labels.h"
#include "script/script_files.h"
#include "core/engine.h"

namespace mv {

namespace {

using Parser = int (*)(Engine& engine, std::span<const uint8_t> bytes);

// load_file reports a missing or unreadable file itself.
int load_and_parse(Engine& engine, std::string_view name, Parser parse, bool report_missing) {
  FileRecord record;
  if (load_file(engine, record, name, report_missing, true) != 0) {
    return -1;
  }
  return parse(engine, record.data);
}

}  // namespace

int load_configuration_script(Engine& engine) {
  return load_and_parse(engine, kConfigurationFileName, parse_configuration, true);
}

int load_script_files(Engine& engine) {
  const struct {
    std::string_view name;
    Parser parse;
  } steps[] = {
      {kErrorTextFileName, parse_error_texts},         {kCommandListFileName, parse_command_list},
      {kVariableTableFileName, parse_variable_table},  {kScriptListFileName, parse_script_list},
      {kDeclarationFileName, parse_declarations},
  };
  for (const auto& step : steps) {
    if (load_and_parse(engine, step.name, step.parse, true) != 0) {
      return -1;
    }
  }
  if (initialise_variables(engine, -1) != 0) {
    return -1;
  }
  return load_and_parse(engine, kLabelFileName, parse_labels, false);
}

int load_script(Engine& engine, int32_t number) {
  if (int slot = script_slot(engine, number); slot != 0) {
    return slot == 1 ? 1 : 0;
  }
  // Unlike the optional files, a script some task needs is reported when it is missing.
  FileRecord record;
  if (load_file(engine, record, script_file_name(number), true, true) != 0) {
    return 0;
  }
  return install_script(engine, number, record.data);
}

}  // namespace mv
