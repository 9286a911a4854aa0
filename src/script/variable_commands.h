// The variable commands and the argument ids their handlers read. The command list file gives
// each id its name, value kind and check kind; these ids are what the compiler must emit.
#pragma once

#include <cstdint>

namespace mv {

struct Engine;

// DECLARE_NUMBER, DECLARE_REAL, DECLARE_TEXT: the target is evaluated in declare mode, so the
// command list gives it the raw value kind.
enum DeclareArgument : int { kDeclareTarget = 0, kDeclareInitial = 1 };

// ASSIGN takes its target and value by record order (positions 1 and 2), both raw.

enum ConvertArgument : int {
  kConvertSource = 0,
  kConvertTarget = 1,
  kConvertValue = 2,            // integer or real to text, text to a number
  kConvertCharacterStart = 3,   // substring by characters, from this character
  kConvertByteStart = 4,        // substring by bytes, from this byte
  kConvertLength = 5,           // of either substring; absent: to the end
  kConvertToDoubleByte = 6,
  kConvertToSingleByte = 7,
  kConvertUpper = 8,
  kConvertLower = 9,
  kConvertResize = 10,          // the new element count of a one-dimensional array
};

enum InfoArgument : int {
  kInfoVariable = 0,
  kInfoTarget = 1,
  kInfoCharacterKind = 2,  // 1 single-byte, 2 double-byte first character
  kInfoElementCount = 3,
  kInfoDimensionSize = 4,  // its value (1 to 8) picks the dimension
  kInfoCharacterCount = 5,
  kInfoType = 6,
};

int8_t command_declare_real(Engine& engine);      // 20
int8_t command_declare_number(Engine& engine);    // 36
int8_t command_assign(Engine& engine);            // 39
int8_t command_declare_text(Engine& engine);      // 74
int8_t command_variable_convert(Engine& engine);  // 83
int8_t command_variable_info(Engine& engine);     // 84

}  // namespace mv
