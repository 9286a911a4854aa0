// Writes every compiled script file byte for byte as the engine's loaders read them: the header,
// the fields, labels with their CRC first-index table, declarations, and compiled scripts with
// their four scrambled areas.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mv::build {

using Bytes = std::vector<uint8_t>;

struct Configuration {
  int32_t screen_width = 640;
  int32_t screen_height = 480;
  int32_t initial_show = 1;
  std::array<uint8_t, 8> image_extension_order = {2, 3, 1, 4, 5};
  std::array<uint8_t, 4> sound_extension_order = {2, 1};
  int32_t tick_thread = 0;
  int32_t debug = 0;  // 1: debug corner escape and the error dialog's edit button
  int32_t sound = 1;
  int32_t resizable_frame = 0;
  int32_t window_placement = 0;
  std::string caption = "MORVEL";
};
Bytes configuration_file(const Configuration& c);

struct ErrorTextEntry {
  int32_t code;
  std::string text;
};
Bytes error_text_file(std::span<const ErrorTextEntry> entries);

struct ArgumentSpec {
  std::string name;
  uint8_t value_kind = 0;  // 0 number, 1 text, 2 raw, others not evaluated
  uint8_t check_kind = 0;
};
struct CommandSpec {
  std::string name;
  std::vector<ArgumentSpec> arguments;  // by argument id
};
// The error-number texts default to empty ones; at most 37 are written, the rest empty.
Bytes command_list_file(std::span<const CommandSpec> commands,
                        std::span<const std::string> errno_texts = {},
                        const std::array<uint8_t, 256>& byte_table = {});

Bytes variable_table_file(int32_t highest_variable, int32_t data_count, int32_t version = 300);

struct ScriptListEntry {
  int32_t number;
  std::string source_name;
};
Bytes script_list_file(std::span<const ScriptListEntry> entries);

struct DeclarationSpec {
  uint8_t scope = 1;  // 1 global, 2 local to script_number
  uint16_t script_number = 0;
  uint16_t variable = 0;
  uint8_t type = 1;  // 1 integer, 2 real, 3 text
  std::vector<int32_t> dimension_sizes;
  int64_t initial_integer = 0;
  double initial_real = 0;
  Bytes initial_text;  // a text expression
};
Bytes declaration_file(std::span<const DeclarationSpec> declarations);

struct LabelSpec {
  std::string name;
  int32_t command_index = 0;
  uint16_t script_number = 0;
  uint8_t loop_depth = 0;
  uint8_t repeat_depth = 0;
};
// Labels in the given order, with the first-index table computed from their CRCs.
Bytes label_file(std::span<const LabelSpec> labels);

struct ArgumentRecord {
  uint8_t id = 0;
  uint8_t selector = 1;  // 1 integer, 2 real, 3 text, 4 text with real arithmetic
  uint8_t operator_kind = 0;
  Bytes expression;
  // Flow-control records keep a command index in the length field instead of an expression.
  std::optional<int32_t> length_field;
};
struct CommandRecord {
  uint8_t number = 0;
  std::vector<ArgumentRecord> arguments;
  int32_t line = 0;
};
Bytes script_file(std::span<const CommandRecord> commands);

}  // namespace mv::build
