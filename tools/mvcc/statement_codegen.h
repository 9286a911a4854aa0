// Compiles statements to commands. Blocks become the engine's conditional loops (`if` and
// `while`) and counted loops (`repeat`); their jump targets are command indexes patched into the
// records once known, and every label records the loop depths open where it stands.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ast.h"
#include "diagnostics.h"
#include "script/builder/script_file_builder.h"
#include "symbols.h"

namespace mv::mvcc {

struct LabelInfo {
  std::string bytes;  // code page 932
  std::string name;   // as written
  int script = 0;
  SourcePos pos;
  int32_t command_index = -1;
  uint8_t loop_depth = 0;
  uint8_t repeat_depth = 0;
  std::vector<int> constructs;  // ids of the blocks open at the label, outermost first
  bool falls_into = false;      // the statement before it can run on into it
  bool referenced = false;
  bool hidden = false;          // made by the compiler
};

struct LabelReference {
  enum class Kind : uint8_t { Goto, Call, Task };
  Kind kind = Kind::Goto;
  SourcePos pos;
  std::string bytes;
  int script = 0;
  std::vector<int> constructs;
};

struct ProgramLabels {
  std::vector<LabelInfo> labels;
  std::map<std::string, size_t> by_bytes;
  std::vector<LabelReference> references;
  bool computed_reference = false;  // some label is named by a value known only at run time
};

// Registers every label of every script; reports duplicates.
void collect_labels(const std::vector<ScriptUnit>& scripts, ProgramLabels& labels,
                    Diagnostics& diagnostics);

// A picture, sound or movie named by a constant in a command, for `mvcc --check`.
struct MediaReference {
  enum class Kind : uint8_t { Picture, Sound, Movie };
  Kind kind = Kind::Picture;
  std::string name;  // code page 932, as written
  SourcePos pos;
};

struct StatementContext {
  Diagnostics& diagnostics;
  const SymbolTable& symbols;
  ProgramLabels& labels;
  int next_construct = 1;  // ids shared by all scripts
  // The configured screen size, for the checks of constant screen positions; 0 and 0 (the
  // desktop size) leaves them to the engine.
  int32_t screen_width = 0;
  int32_t screen_height = 0;
  std::vector<MediaReference> media{};  // every constant media name, in source order
};

// The commands of one script, each with its source line.
std::vector<build::CommandRecord> compile_statements(const ScriptUnit& unit, int script,
                                                     StatementContext& context);

// After every script: label references that name no label or jump into a block, and labels
// that nothing reaches.
void check_labels(ProgramLabels& labels, Diagnostics& diagnostics);

// The statement an author writes for a command that the language writes as a statement
// ("'goto'"), or nullptr for a command written by its name.
const char* statement_for(int command_number);

// The engine's stacks hold this many open levels of each kind.
inline constexpr int kLoopLevelLimit = 15;
inline constexpr int kParameterLimit = 8;

}  // namespace mv::mvcc
