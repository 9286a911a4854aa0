/*
 * Drives a compilation from source paths to the finished output files. parse_all builds one
 * ScriptUnit per script, and the later stages walk that list in order to declare variables, read
 * the configuration, collect labels and compile statements. Messages from these stages gather in
 * result.diagnostics, and build_output runs if none of them is an error. A unit's index is its
 * script number throughout, so the order of the list must not change after parsing.
 */
#include "compiler.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "code_page.h"
#include "configuration.h"
#include "parser.h"

namespace mv::mvcc {

namespace {

// Source files larger than this are refused before they are read whole.
constexpr uintmax_t kSourceSizeLimit = 64u * 1024 * 1024;
// Script numbers are 16-bit.
constexpr size_t kScriptLimit = 65536;

// Works on the text of the path alone: 'a/./b/../c.mvs' becomes 'a/c.mvs'. Links are not followed,
// so two names that reach one file through a link count as two scripts.
std::string normalised(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().generic_string();
}

// Reads and parses every script: the given files first, then the files they include.
void parse_all(const std::vector<std::string>& paths, const SourceReader& read, Cp932Encoder& encoder,
               CompileResult& result, std::vector<ScriptUnit>& units) {
  // Paths already handled. Only the presence of a key is tested, which also stops includes that
  // name each other from looping.
  std::map<std::string, size_t> known;
  std::vector<std::pair<std::string, SourcePos>> queue;
  for (const std::string& p : paths) queue.emplace_back(normalised(p), SourcePos{});
  for (size_t next = 0; next < queue.size(); next++) {
    // A copy, not a reference: the emplace_back below may reallocate the queue while path is still
    // in use. Includes go to the end, so with files a and b, where a includes c, the numbers are a
    // = 0, b = 1, c = 2.
    auto [path, from] = queue[next];
    if (known.count(path) != 0) continue;
    if (units.size() == kScriptLimit) {
      result.diagnostics.error(from, "more than 65536 scripts");
      return;
    }
    std::optional<std::string> text = read(path);
    if (!text) {
      result.diagnostics.error(from, "cannot read source file '" + path + "'");
      // Recorded although no script was made, so that a second include of the same path does not
      // repeat the error.
      known[path] = units.size();
      continue;
    }
    ScriptUnit unit;
    unit.path = path;
    unit.file = result.diagnostics.add_file(path, *text);
    known[path] = units.size();
    ParseContext context{result.diagnostics, encoder};
    parse_script(*text, context, unit);
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const auto& [pos, included] : unit.includes) {
      // An include is resolved against the folder of the file that names it: '../b.mvs' in
      // 'sub/a.mvs' leads to 'b.mvs'. Its position goes along for the error if it cannot be read.
      queue.emplace_back(normalised((folder / included).generic_string()), pos);
    }
    result.scripts.push_back(path);
    units.push_back(std::move(unit));
  }
}

// The name the engine finds the source by: relative to the game folder (the editor jump looks
// there), or as given when no relative path leads to it.
std::string stored_source_name(const std::string& path, const std::string& output_folder) {
  if (output_folder.empty()) return path;
  std::error_code source_ec;
  std::error_code folder_ec;
  // Both paths are made absolute first, because no relative path can be formed between an absolute
  // and a relative one. With the folder /game, /game/src/a.mvs is stored as src/a.mvs.
  const std::filesystem::path source =
      std::filesystem::absolute(path, source_ec).lexically_normal();
  const std::filesystem::path folder =
      std::filesystem::absolute(output_folder, folder_ec).lexically_normal();
  if (source_ec || folder_ec) return path;
  const std::filesystem::path relative = source.lexically_relative(folder);
  return relative.empty() ? path : relative.generic_string();
}

}  // namespace

std::optional<std::string> read_source_file(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) ||
      std::filesystem::file_size(path, ec) > kSourceSizeLimit || ec) {
    return std::nullopt;
  }
  // Binary mode keeps line ends as they are in the file on every platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

CompileResult compile(const std::vector<std::string>& paths, const SourceReader& read,
                      const CompileOptions& options) {
  CompileResult result;
  Diagnostics& diagnostics = result.diagnostics;
  if (paths.empty()) {
    diagnostics.error({}, "no source files given");
    return result;
  }
  Cp932Encoder encoder;
  std::vector<ScriptUnit> units;
  parse_all(paths, read, encoder, result, units);

  ProgramOutput program;
  program.language = options.language;
  declare_variables(units, result.symbols, program.declarations, diagnostics);
  program.highest_variable = result.symbols.highest_number();
  program.configuration = read_configuration(units, diagnostics);

  // Labels of all scripts are collected before any statement is compiled, so a statement can refer
  // to a label in a later script.
  collect_labels(units, result.labels, diagnostics);
  StatementContext context{diagnostics, result.symbols, result.labels};
  context.screen_width = program.configuration.file.screen_width;
  context.screen_height = program.configuration.file.screen_height;
  for (size_t n = 0; n < units.size(); n++) {
    program.scripts.push_back(compile_statements(units[n], static_cast<int>(n), context));
    std::string name;
    encoder.encode(stored_source_name(units[n].path, options.output_folder),
                   {units[n].file, 0, 0}, diagnostics, name);
    program.source_names.push_back(std::move(name));
  }
  check_labels(result.labels, diagnostics);
  result.media = std::move(context.media);
  result.configuration = program.configuration.file;
  // With no units at all, the read errors have been reported already and a missing start label
  // would add nothing.
  if (result.labels.by_bytes.count(std::string(kStartLabel)) == 0 && !units.empty()) {
    diagnostics.error({units[0].file, 0, 0},
                      "no label '*SYSTEM_START': the game starts there; add it to one of the files");
  }
  // Tested this late so that one run reports the errors of all the stages above.
  if (!result.ok()) return result;
  // Points into result, which must stay in place until build_output returns.
  program.labels = &result.labels;
  try {
    result.files = build_output(program);
  } catch (const std::length_error& e) {
    diagnostics.error({}, std::string("the compiled program does not fit its file format: ") + e.what());
    // Keeps the rule that a result with errors carries no files.
    result.files.clear();
  }
  return result;
}

}  // namespace mv::mvcc
