// Writes expression bytecode: instructions of an opcode byte, a 16-bit operand length and the
// operand, in postfix order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace mv::build {

class Expression {
 public:
  // Constants, each with its own opcode (B, W, I, L, F).
  Expression& byte(int8_t v);
  Expression& word(int16_t v);
  Expression& dword(int32_t v);
  Expression& qword(int64_t v);
  // The shortest of B, W, I and L that holds v.
  Expression& integer(int64_t v);
  Expression& real(double v);

  // A text literal. Backslashes, line feeds and tabs are escaped and the delimiter is a byte the
  // text does not hold, so any valid Shift-JIS text comes back as it was.
  Expression& text(std::string_view text);
  // A literal's operand as given: the delimiter, then the bytes (escapes and all).
  Expression& raw_text(char delimiter, std::string_view body);

  // Variable references; prefix is the byte written before the number ('`', '#' or 0).
  Expression& variable(uint16_t number, char prefix = 0);        // H: element 0
  Expression& open_array(uint16_t number, char prefix = 0);      // V ... ): one element
  Expression& close_array();
  Expression& whole_variable(uint16_t number, char prefix = 0);  // v: the variable itself
  Expression& separator();                                       // between indices

  // An operator without operand: + - * / % R = ! > < Z S & | A O ^ i s.
  Expression& op(char opcode);
  // Any instruction, for bytecode the helpers above do not make.
  Expression& instruction(uint8_t opcode, std::span<const uint8_t> operand);

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  Expression& variable_instruction(char opcode, uint16_t number, char prefix);

  std::vector<uint8_t> bytes_;
};

}  // namespace mv::build
