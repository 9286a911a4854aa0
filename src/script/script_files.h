// The compiled script files in memory, and their loaders. Each loader works on the bytes of one
// whole file, checks every count against what remains before it allocates, and reports a file
// that is cut short or inconsistent instead of reading past it. The wrappers at the end read the
// files through load_file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_format.h"

namespace mv {

struct Engine;

// The configuration script, as read; the window and sound subsystems take their parts from here.
struct ScriptConfig {
  int32_t screen_width = 0;  // 0 and 0: the desktop size
  int32_t screen_height = 0;
  uint8_t initial_show = 0;
  // Extension codes tried when a media name has none: pictures 1 ".bmp", 2 ".png", 3 ".jpg",
  // 4 ".gif", 5 ".avi"; sounds 1 ".wav", 2 ".ogg"; other codes are skipped.
  std::array<uint8_t, kConfigImageOrderCount> image_extension_order{1, 2, 3, 4, 5};
  std::array<uint8_t, kConfigSoundOrderCount> sound_extension_order{1, 2};
  int32_t tick_thread = 0;
  uint8_t debug_corner_escape = 0;
  uint8_t sound_requested = 0;
  uint8_t resizable_frame = 0;
  uint8_t window_placement = 0;
  std::string caption;  // never empty: an empty caption becomes one space
  bool loaded = false;
};

// The configuration's debug byte switches on the corner escape, the editor button and system
// variable 11 together, and only as 1: any other value is off everywhere.
inline bool debug_enabled(const ScriptConfig& config) { return config.debug_corner_escape == 1; }

enum ValueKind : uint8_t { kValueNumber = 0, kValueText = 1, kValueRaw = 2 };

struct ArgumentInfo {
  std::string name;
  uint8_t value_kind = 0;
  uint8_t check_kind = 0;
};

struct CommandInfo {
  std::string name;
  std::vector<ArgumentInfo> arguments;  // indexed by argument id
};

struct CommandList {
  std::vector<CommandInfo> commands;  // indexed by command number
  std::array<std::string, kErrnoTextCount> errno_texts;
  std::array<uint8_t, kCommandByteTableSize> byte_table{};
  bool loaded = false;
};

struct Declaration {
  uint8_t scope = 0;  // 1 global, 2 local to script_number
  uint16_t script_number = 0;
  uint16_t variable = 0;
  uint8_t type = 0;  // 1 integer, 2 real, 3 text, others: no initial value
  uint8_t dimension_count = 0;
  std::array<int32_t, kDimensionLimit> dimension_sizes{};
  int64_t initial_integer = 0;
  double initial_real = 0;
  size_t text_offset = 0;  // initial text expression, in DeclarationTable::buffer
  uint16_t text_length = 0;
};

struct DeclarationTable {
  std::vector<uint8_t> buffer;  // the whole file, kept for the text expressions
  std::vector<Declaration> declarations;
};

struct Label {
  std::string name;
  uint32_t crc = 0;
  int32_t command_index = 0;
  uint16_t script_number = 0;
  uint8_t loop_depth = 0;
  uint8_t repeat_depth = 0;
};

struct LabelTable {
  // Per top byte of a name's CRC-32: the first label to try.
  std::array<uint32_t, kLabelFirstIndexCount> first_index{};
  std::vector<Label> labels;
  bool loaded = false;
};

// One compiled script, unscrambled. first_argument[i] is the byte offset in `arguments` of the
// first argument record of command i; the loader has checked that every command's records lie
// inside `arguments` and that `lines` has an entry per command.
struct Script {
  int32_t command_count = 0;
  std::vector<uint8_t> commands;  // 4 bytes per command: number, argument count, 2 unused
  std::vector<uint32_t> first_argument;
  std::vector<uint8_t> arguments;  // 12-byte argument records
  std::vector<uint8_t> expressions;
  std::vector<int32_t> lines;

  uint8_t command_number(int32_t index) const { return commands[4 * static_cast<size_t>(index)]; }
  uint8_t argument_count(int32_t index) const {
    return commands[4 * static_cast<size_t>(index) + 1];
  }
  // Line of a command, 0 when the index is outside the script.
  int32_t line_of(int32_t index) const {
    return index >= 0 && index < command_count ? lines[static_cast<size_t>(index)] : 0;
  }
};

struct ScriptList {
  std::vector<std::string> source_names;        // indexed by script number
  std::vector<std::unique_ptr<Script>> scripts;  // empty until first used
  bool loaded = false;
};

// The loaders of single files. Each returns 0, or -1 after reporting.
int parse_configuration(Engine& engine, std::span<const uint8_t> bytes);
int parse_error_texts(Engine& engine, std::span<const uint8_t> bytes);
int parse_command_list(Engine& engine, std::span<const uint8_t> bytes);
int parse_variable_table(Engine& engine, std::span<const uint8_t> bytes);
int parse_script_list(Engine& engine, std::span<const uint8_t> bytes);
int parse_declarations(Engine& engine, std::span<const uint8_t> bytes);

// Applies the declarations of the global scope (scope -1) or of one script (its number).
int initialise_variables(Engine& engine, int32_t scope);

// Builds the record of script `number` from its file's bytes: unscrambles, indexes the argument
// records, resolves constant labels of GOTO and CALL, initialises the script's local variables
// and fills its slot. Returns 1, or 0 after reporting (the slot stays empty).
int install_script(Engine& engine, int32_t number, std::span<const uint8_t> bytes);

// 1 when script `number` is loaded, 0 when its slot is still empty, -1 after reporting a number
// beyond the script list.
int script_slot(Engine& engine, int32_t number);

// "mvbin\mvt%05d.mbn".
std::string script_file_name(int32_t number);

// The current task's script file and line, for error reports.
bool current_script_location(const Engine& engine, std::string& file, int32_t& line);

// Through load_file: the configuration script, read early in start-up.
int load_configuration_script(Engine& engine);
// Through load_file: error texts, command list, variable table, script list, declarations, the
// global variables and the labels; stops at the first failure. A missing label file fails
// without a message.
int load_script_files(Engine& engine);
// Makes sure script `number` is loaded: 1 when it is, 0 after reporting why it cannot be (the
// caller stops the task that needed it).
int load_script(Engine& engine, int32_t number);

}  // namespace mv
