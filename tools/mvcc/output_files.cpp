/*
 * Gathers what the compiler produced and what the catalog holds into the complete set of output
 * files, in memory. build_output converts each part to the plain structures of the file writers
 * and collects the returned bytes under the engine's file names; nothing is written to disk here.
 * The caller must have set program.labels, which is followed without a test.
 */
#include "output_files.h"

#include <cstdio>

#include "catalog/command_catalog.h"
#include "script/script_format.h"

namespace mv::mvcc {

std::vector<build::CommandSpec> catalog_commands() {
  std::vector<build::CommandSpec> out;
  // Slots of every kind are taken over in catalog order, with none filtered out, so positions in
  // the list match those in the catalog.
  for (const catalog::CommandSpec& command : catalog::command_specs()) {
    build::CommandSpec spec;
    spec.name = std::string(command.name);
    for (const catalog::ArgumentSpec& a : command.arguments) {
      spec.arguments.push_back({std::string(a.name), a.value_kind, a.check_kind});
    }
    out.push_back(std::move(spec));
  }
  return out;
}

std::vector<CompiledFile> build_output(const ProgramOutput& program) {
  std::vector<CompiledFile> files;
  auto put = [&](std::string_view name, build::Bytes bytes) {
    files.push_back({std::string(name), std::move(bytes)});
  };
  put(kConfigurationFileName, build::configuration_file(program.configuration.file));

  std::vector<build::ErrorTextEntry> errors;
  for (const catalog::ErrorTextSpec& e : catalog::error_text_specs()) {
    errors.push_back({e.code, std::string(e.text(program.language))});
  }
  put(kErrorTextFileName, build::error_text_file(errors));

  std::vector<std::string> errno_texts;
  // The texts are added from number 0 up, so a text's place in the list is its error number.
  for (int n = 0; n < catalog::kErrorNumberCount; n++) {
    errno_texts.emplace_back(catalog::error_number_text(program.language, n));
  }
  put(kCommandListFileName, build::command_list_file(catalog_commands(), errno_texts));
  put(kVariableTableFileName,
      build::variable_table_file(program.highest_variable, program.configuration.data_count));

  std::vector<build::ScriptListEntry> list;
  for (size_t n = 0; n < program.source_names.size(); n++) {
    list.push_back({static_cast<int32_t>(n), program.source_names[n]});
  }
  put(kScriptListFileName, build::script_list_file(list));
  put(kDeclarationFileName, build::declaration_file(program.declarations));

  std::vector<build::LabelSpec> labels;
  for (const LabelInfo& label : program.labels->labels) {
    // A negative index means the label has no command to point at, so it gets no entry.
    if (label.command_index < 0) continue;
    labels.push_back({label.bytes, label.command_index, static_cast<uint16_t>(label.script),
                      label.loop_depth, label.repeat_depth});
  }
  put(kLabelFileName, build::label_file(labels));

  for (size_t n = 0; n < program.scripts.size(); n++) {
    char digits[24];
    // Script 12 gives '00012', the same number as its entry in the script list. The buffer has
    // room for any 64-bit size_t.
    std::snprintf(digits, sizeof digits, "%05zu", n);
    std::string name = std::string(kScriptFilePrefix) + digits + std::string(kScriptFileSuffix);
    put(name, build::script_file(program.scripts[n]));
  }
  return files;
}

}  // namespace mv::mvcc
