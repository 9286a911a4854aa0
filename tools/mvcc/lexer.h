// Splits one statement line into tokens. String literals are unescaped and converted to code
// page 932 here, where every character's column is known.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "code_page.h"
#include "diagnostics.h"

namespace mv::mvcc {

enum class TokenKind : uint8_t { End, Identifier, Integer, Real, Text, Punct };

struct Token {
  TokenKind kind = TokenKind::End;
  SourcePos pos;
  std::string text;  // Identifier: the name (UTF-8); Punct: the symbol; Text: code page 932 bytes
  int64_t integer = 0;
  double real = 0;
};

struct LexContext {
  Diagnostics& diagnostics;
  Cp932Encoder& encoder;
};

// Appends the tokens of `line`, which starts at `start`. A `//` outside a string ends the line.
// False after reporting a fault; the tokens up to it are kept.
bool lex_line(std::string_view line, SourcePos start, LexContext& context, std::vector<Token>& out);

// Whether byte c can start or continue an identifier (bytes of non-ASCII characters count).
bool identifier_start(unsigned char c);
bool identifier_part(unsigned char c);

}  // namespace mv::mvcc
