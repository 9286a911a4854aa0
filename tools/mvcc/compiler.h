// The compiler's front door: source files in, the mvbin files and every message out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/error_catalog.h"
#include "diagnostics.h"
#include "output_files.h"
#include "statement_codegen.h"
#include "symbols.h"

namespace mv::mvcc {

// Reads a source file by path; none when it cannot be read.
using SourceReader = std::function<std::optional<std::string>(const std::string& path)>;

struct CompileOptions {
  catalog::Language language = catalog::Language::Japanese;
  // The game folder the files are written for. Each script's source name is stored relative to
  // it, so a compiled game carries no path of the author's machine and is the same wherever
  // its sources lie; empty keeps the names as given.
  std::string output_folder;
};

struct CompileResult {
  Diagnostics diagnostics;
  std::vector<CompiledFile> files;     // empty when there were errors
  std::vector<std::string> scripts;    // source path of each script number
  SymbolTable symbols;
  ProgramLabels labels;
  std::vector<MediaReference> media;  // constant picture, sound and movie names
  build::Configuration configuration;  // the extension orders the engine will use

  bool ok() const { return diagnostics.error_count() == 0; }
};

// Compiles the given files (script numbers in this order, then every included file once).
CompileResult compile(const std::vector<std::string>& paths, const SourceReader& read,
                      const CompileOptions& options = {});

// Reads from the file system.
std::optional<std::string> read_source_file(const std::string& path);

// The game's start label.
inline constexpr std::string_view kStartLabel = "SYSTEM_START";

}  // namespace mv::mvcc
