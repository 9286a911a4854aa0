/*
 * Builds a byte string of instructions by appending to bytes_. The writing methods all end in
 * instruction(), which puts down the opcode, the operand length and the operand, then returns the
 * same object so that calls chain. Constants go through little_endian(), text picks a delimiter
 * and escapes its body before raw_text(), and variable references share one three-byte operand
 * layout. The order of calls is the order of the bytecode, so the caller emits operands before
 * their operator and ends each open_array with close_array.
 */
#include "script/builder/expression_builder.h"

#include <cstring>
#include <stdexcept>

#include "common/sjis.h"

namespace mv::build {

namespace {

// T may be at most 8 bytes wide, since its bits pass through a 64-bit integer. An int16_t of -2
// gives FE FF.
template <typename T>
std::vector<uint8_t> little_endian(T v) {
  std::vector<uint8_t> out(sizeof v);
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof v);
  for (size_t i = 0; i < sizeof v; i++) {
    out[i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  return out;
}

// Whether byte c appears in the text as a character of its own (not as a trail byte).
bool holds_single_byte(std::string_view text, char c) {
  // Stepping by whole characters skips trail bytes: in the pair 83 7C the second byte equals '|'
  // but is not counted.
  for (size_t i = 0; i < text.size(); i += sjis_char_size(text, i)) {
    if (sjis_char_size(text, i) == 1 && text[i] == c) {
      return true;
    }
  }
  return false;
}

}  // namespace

Expression& Expression::instruction(uint8_t opcode, std::span<const uint8_t> operand) {
  // Checked before the first push, so a throw leaves bytes_ as it was.
  if (operand.size() > 0xFFFF) {
    throw std::length_error("expression operand longer than 65535 bytes");
  }
  bytes_.push_back(opcode);
  // Low byte first: an operand of 300 bytes is written as 2C 01.
  bytes_.push_back(static_cast<uint8_t>(operand.size()));
  bytes_.push_back(static_cast<uint8_t>(operand.size() >> 8));
  bytes_.insert(bytes_.end(), operand.begin(), operand.end());
  return *this;
}

Expression& Expression::byte(int8_t v) { return instruction('B', little_endian(v)); }
Expression& Expression::word(int16_t v) { return instruction('W', little_endian(v)); }
Expression& Expression::dword(int32_t v) { return instruction('I', little_endian(v)); }
Expression& Expression::qword(int64_t v) { return instruction('L', little_endian(v)); }
Expression& Expression::real(double v) { return instruction('F', little_endian(v)); }

// Ranges are signed and inclusive: 127 fits B, while 128 and -129 need W.
Expression& Expression::integer(int64_t v) {
  if (v >= INT8_MIN && v <= INT8_MAX) {
    return byte(static_cast<int8_t>(v));
  }
  if (v >= INT16_MIN && v <= INT16_MAX) {
    return word(static_cast<int16_t>(v));
  }
  if (v >= INT32_MIN && v <= INT32_MAX) {
    return dword(static_cast<int32_t>(v));
  }
  return qword(v);
}

Expression& Expression::text(std::string_view text) {
  static constexpr std::string_view kDelimiters = "\"'|#$&~^!?;:@`";
  char delimiter = 0;
  for (char c : kDelimiters) {
    if (!holds_single_byte(text, c)) {
      delimiter = c;
      break;
    }
  }
  // Reached only when the text holds every preferred delimiter. Backslash, n and t are ruled out
  // because the escapes below put them into the body.
  if (delimiter == 0) {
    for (int c = 1; c < 0x80 && delimiter == 0; c++) {
      if (c != '\\' && c != 'n' && c != 't' && !holds_single_byte(text, static_cast<char>(c))) {
        delimiter = static_cast<char>(c);
      }
    }
  }
  std::string body;
  for (size_t i = 0; i < text.size();) {
    size_t n = sjis_char_size(text, i);
    char c = text[i];
    // Copied whole, so a trail byte of 5C, as in 95 5C, is not doubled like a real backslash.
    if (n == 2) {
      body.append(text.substr(i, 2));
    } else if (c == '\\') {
      body += "\\\\";
    } else if (c == '\n') {
      body += "\\n";
    } else if (c == '\t') {
      body += "\\t";
    } else {
      body += c;
    }
    i += n;
  }
  // raw_text() adds only the opening delimiter, so the closing one belongs to the body: a"b
  // becomes 'a"b'.
  body += delimiter;
  return raw_text(delimiter, body);
}

Expression& Expression::raw_text(char delimiter, std::string_view body) {
  std::vector<uint8_t> operand;
  operand.push_back(static_cast<uint8_t>(delimiter));
  operand.insert(operand.end(), body.begin(), body.end());
  return instruction('M', operand);
}

// The operand is the prefix, then the number low byte first: variable 300 without a prefix gives
// 00 2C 01.
Expression& Expression::variable_instruction(char opcode, uint16_t number, char prefix) {
  const uint8_t operand[] = {static_cast<uint8_t>(prefix), static_cast<uint8_t>(number),
                             static_cast<uint8_t>(number >> 8)};
  return instruction(static_cast<uint8_t>(opcode), operand);
}

Expression& Expression::variable(uint16_t number, char prefix) {
  return variable_instruction('H', number, prefix);
}
Expression& Expression::open_array(uint16_t number, char prefix) {
  return variable_instruction('V', number, prefix);
}
Expression& Expression::whole_variable(uint16_t number, char prefix) {
  return variable_instruction('v', number, prefix);
}
Expression& Expression::close_array() { return op(')'); }
Expression& Expression::separator() { return op(','); }
Expression& Expression::op(char opcode) { return instruction(static_cast<uint8_t>(opcode), {}); }

}  // namespace mv::build
