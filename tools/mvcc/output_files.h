// The compiled files of a game, in memory: every file of the mvbin folder by its engine name.
#pragma once

#include <string>
#include <vector>

#include "catalog/error_catalog.h"
#include "configuration.h"
#include "script/builder/script_file_builder.h"
#include "statement_codegen.h"

namespace mv::mvcc {

struct CompiledFile {
  std::string name;  // as the engine names it: "mvbin\\mvt00000.mbn"
  build::Bytes bytes;
};

struct ProgramOutput {
  GameConfiguration configuration;
  std::vector<std::string> source_names;  // per script, code page 932
  std::vector<std::vector<build::CommandRecord>> scripts;
  std::vector<build::DeclarationSpec> declarations;
  int32_t highest_variable = 999;
  const ProgramLabels* labels = nullptr;
  catalog::Language language = catalog::Language::Japanese;
};

// Every file of the mvbin folder, built through the script file writers.
std::vector<CompiledFile> build_output(const ProgramOutput& program);

// The command list as the catalog describes it, for the command list file.
std::vector<build::CommandSpec> catalog_commands();

}  // namespace mv::mvcc
