/*
 * Cuts a line into tokens from left to right. lex_line() picks a branch by the next byte, and each
 * branch leaves the cursor just past its token. The cursor moves its byte offset and its column
 * together, so positions stay right after multibyte characters. A fault ends the line, except that
 * lex_text() reads on after a bad escape or character to report further ones before it fails.
 */
#include "lexer.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace mv::mvcc {

namespace {

// Longest first, so that "+=" wins over "+".
constexpr std::array<std::string_view, 33> kPuncts = {
    "->", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=",
    "(",  ")",  "[",  "]",  "{",  "}",  ",",  "+",  "-",  "*",  "/",  "%",  "&",  "|",  "^",
    "!",  "~",  "<"};

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_hex(unsigned char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct Cursor {
  std::string_view line;
  size_t i = 0;
  SourcePos pos;  // of line[i]

  bool done() const { return i >= line.size(); }
  // Gives 0 past the end, which matches no character tested here, so callers can look ahead
  // without checking bounds.
  unsigned char peek(size_t ahead = 0) const {
    return i + ahead < line.size() ? static_cast<unsigned char>(line[i + ahead]) : 0;
  }
  // Steps over one character (one column), however many bytes it has.
  void advance() {
    size_t n = utf8_char_length(line, i);
    // A malformed byte counts as one column of one byte, which also keeps the cursor moving.
    i += n == 0 ? 1 : n;
    pos.column++;
  }
};

bool lex_number(Cursor& c, Token& t, Diagnostics& diagnostics) {
  size_t begin = c.i;
  bool hex = c.peek() == '0' && (c.peek(1) == 'x' || c.peek(1) == 'X');
  bool real = false;
  if (hex) {
    c.advance();
    c.advance();
    while (is_hex(c.peek()) || c.peek() == '_') c.advance();
  } else {
    while (is_digit(c.peek()) || c.peek() == '_') c.advance();
    // The dot belongs to the number only when a digit follows; otherwise it is left for the next
    // token.
    if (c.peek() == '.' && is_digit(c.peek(1))) {
      real = true;
      c.advance();
      while (is_digit(c.peek())) c.advance();
    }
    // The exponent needs a digit, perhaps after a sign. In "2e" the letter stays behind and the
    // check after this block refuses it.
    if ((c.peek() == 'e' || c.peek() == 'E') &&
        (is_digit(c.peek(1)) || ((c.peek(1) == '+' || c.peek(1) == '-') && is_digit(c.peek(2))))) {
      real = true;
      c.advance();
      // Takes the sign or the first digit, whichever follows the 'e'; the loop reads the rest.
      c.advance();
      while (is_digit(c.peek())) c.advance();
    }
  }
  // Keeps "12ab" from turning into a number followed by a name.
  if (identifier_part(c.peek())) {
    diagnostics.error(c.pos, "unexpected character after a number");
    return false;
  }
  std::string digits;
  for (char ch : c.line.substr(begin, c.i - begin)) {
    // Underscores only group digits, so 1_000 is converted as 1000.
    if (ch != '_') digits += ch;
  }
  // The conversion functions set errno on failure but do not clear it, so an old value would look
  // like a fault here.
  errno = 0;
  char* end = nullptr;
  if (real) {
    t.kind = TokenKind::Real;
    t.real = std::strtod(digits.c_str(), &end);
  } else {
    t.kind = TokenKind::Integer;
    // The base is given outright, so a leading zero does not mean octal: 010 is ten. The "0x" is
    // skipped by hand.
    unsigned long long v = std::strtoull(hex ? digits.c_str() + 2 : digits.c_str(), &end, hex ? 16 : 10);
    if (hex && digits.size() <= 2) {
      // For a bare "0x" nothing is left to convert, and the end pointer test would pass; errno
      // sends it to the shared error below.
      errno = EINVAL;
    }
    // Hexadecimal literals may fill all 64 bits; decimal ones must fit a signed integer.
    if (!hex && v > static_cast<unsigned long long>(std::numeric_limits<int64_t>::max())) {
      // strtoull accepts the full unsigned range, so 9223372036854775808 converts without an error
      // and has to be refused here.
      errno = ERANGE;
    }
    // A hexadecimal literal keeps its bit pattern: 0xFFFFFFFFFFFFFFFF becomes -1.
    t.integer = static_cast<int64_t>(v);
  }
  if (errno != 0 || end == nullptr || *end != '\0') {
    diagnostics.error(t.pos, "number '" + std::string(c.line.substr(begin, c.i - begin)) +
                                 "' is out of range or malformed");
    return false;
  }
  return true;
}

bool lex_text(Cursor& c, Token& t, LexContext& context) {
  t.kind = TokenKind::Text;
  c.advance();  // the opening quote
  bool ok = true;
  while (!c.done() && c.peek() != '"') {
    // Remembers where the character or its backslash starts, since the cursor has moved on by the
    // time an escape is reported.
    SourcePos at = c.pos;
    if (c.peek() == '\\') {
      c.advance();
      unsigned char e = c.peek();
      switch (e) {
        case 'n': t.text += '\n'; break;
        case 't': t.text += '\t'; break;
        case '\\': t.text += '\\'; break;
        case '"': t.text += '"'; break;
        default:
          context.diagnostics.error(at, "unknown escape in a text; use \\n, \\t, \\\\ or \\\"");
          ok = false;
          // The backslash was the last character of the line, so there is nothing left to step
          // over.
          if (c.done()) return false;
      }
      c.advance();
      continue;
    }
    size_t n = utf8_char_length(c.line, c.i);
    std::string_view ch = c.line.substr(c.i, n == 0 ? 1 : n);
    // encode() stands before `ok` so that it still runs, and reports, after an earlier fault.
    ok = context.encoder.encode(ch, at, context.diagnostics, t.text) && ok;
    c.advance();
  }
  if (c.done()) {
    context.diagnostics.error(t.pos, "text is not closed: a '\"' is missing on this line");
    return false;
  }
  c.advance();  // the closing quote
  return ok;
}

}  // namespace

bool identifier_start(unsigned char c) {
  // Bytes from 0x80 up count as letters, which lets names hold non-ASCII characters; lex_line()
  // checks that they are valid UTF-8.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool identifier_part(unsigned char c) { return identifier_start(c) || is_digit(c); }

bool lex_line(std::string_view line, SourcePos start, LexContext& context, std::vector<Token>& out) {
  Cursor c{line, 0, start};
  while (!c.done()) {
    unsigned char ch = c.peek();
    if (ch == ' ' || ch == '\t' || ch == '\r') {
      c.advance();
      continue;
    }
    // Tested before the punctuation, or a comment would read as two divisions.
    if (ch == '/' && c.peek(1) == '/') {
      break;
    }
    Token t;
    t.pos = c.pos;
    if (is_digit(ch) || (ch == '.' && is_digit(c.peek(1)))) {
      if (ch == '.') {
        context.diagnostics.error(c.pos, "a real number needs a digit before the '.'");
        return false;
      }
      if (!lex_number(c, t, context.diagnostics)) return false;
    } else if (ch == '"') {
      if (!lex_text(c, t, context)) return false;
    } else if (identifier_start(ch)) {
      t.kind = TokenKind::Identifier;
      size_t begin = c.i;
      while (!c.done() && identifier_part(c.peek())) {
        if (c.peek() >= 0x80 && utf8_char_length(c.line, c.i) == 0) {
          context.diagnostics.error(c.pos, "invalid UTF-8 byte in the source; save the file as UTF-8");
          return false;
        }
        c.advance();
      }
      t.text = std::string(line.substr(begin, c.i - begin));
    } else {
      std::string_view rest = line.substr(c.i);
      std::string_view found;
      for (std::string_view p : kPuncts) {
        if (rest.substr(0, p.size()) == p) {
          found = p;
          break;
        }
      }
      if (found.empty()) {
        // These two are not in the table. The longer ">=" and "==" have already been tried there,
        // so the character stands alone.
        if (ch == '>' || ch == '=') {
          found = rest.substr(0, 1);
        } else {
          context.diagnostics.error(c.pos, "unexpected character '" + std::string(1, static_cast<char>(ch)) + "'");
          return false;
        }
      }
      t.kind = TokenKind::Punct;
      t.text = std::string(found);
      // Symbols are plain ASCII, so one step for each byte also keeps the column right.
      for (size_t k = 0; k < found.size(); k++) c.advance();
    }
    out.push_back(std::move(t));
  }
  return true;
}

}  // namespace mv::mvcc
