// Argument decoding: one call walks the current command's argument records, evaluates each by
// the value kind the command list gives its id, and applies the id's range check. Handlers then
// look arguments up by id.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "script/evaluator.h"
#include "script/script_format.h"

namespace mv {

struct Engine;

// Argument records per command are counted by a byte; positions count from 1.
inline constexpr int kArgumentPositions = 256;

struct ArgumentSlot {
  uint8_t id = 0;
  uint8_t selector = 0;
  uint8_t operator_kind = 0;
  int32_t length = 0;
  int32_t offset = 0;
  uint8_t value_kind = 0;  // from the command list
  int64_t number = 0;      // a number argument's value; other kinds leave the old value
  std::string text;        // a text argument's value
  // The record's bytes in the expression area, for every kind; empty when the record's offset
  // and length do not lie inside the area (flow-control records keep a command index there).
  std::span<const uint8_t> expression;
  VariableReference reference;
};

struct DecodedArguments {
  std::array<uint8_t, kArgumentIdLimit> position_of_id{};  // 0: not given
  std::array<ArgumentSlot, kArgumentPositions> slots;       // [0] unused
  uint8_t count = 0;

  bool given(int id) const { return id >= 0 && id < kArgumentIdLimit && position_of_id[id] != 0; }
  // The slot of a given id; check given() first.
  const ArgumentSlot& of(int id) const { return slots[position_of_id[id]]; }
};

// Decodes the current command's arguments. 0, or -1 after reporting (a failed check, or a
// record the command list does not describe).
int decode_arguments(Engine& engine);

// The value of a given argument whatever its value kind: a number or text argument's decoded
// value, otherwise its expression evaluated now by its selector. 0 / 0.0 / "" when not given.
int64_t argument_number(Engine& engine, int id);
double argument_real(Engine& engine, int id);
const std::string& argument_text(Engine& engine, int id);
// The variable element an argument names; false (without a report) when it names none.
bool argument_reference(Engine& engine, int id, VariableReference& out);

// The current command's name and the name of its argument `id`, from the command list.
std::string_view command_name(const Engine& engine);
std::string_view argument_name(const Engine& engine, int id);

// Applies check kind `kind` to a value for the current command's argument `id`. 0, or -1 after
// reporting.
int check_argument(Engine& engine, uint8_t kind, int id, int64_t value);

}  // namespace mv
