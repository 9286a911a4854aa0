/*
 * Checks UTF-8 text and converts it to code page 932 one character at a time through iconv. encode
 * splits the text with utf8_char_length, passes each valid character to encode_char, and reports
 * failures at the column it has counted. The encoder object owns one iconv descriptor, opened in
 * the constructor and shared by its calls.
 */
#include "code_page.h"

#include <iconv.h>

#include <cstdio>

namespace mv::mvcc {

namespace {

iconv_t as_iconv(void* p) { return static_cast<iconv_t>(p); }

// iconv_open signals failure with the value -1 and not with null, so a null test would miss it.
bool unavailable(void* p) { return p == reinterpret_cast<void*>(-1); }

// Expects one sequence whose length and continuation bytes have been checked. The bytes E3 81 82
// give 0x3000 | 0x40 | 0x02 = 0x3042.
uint32_t code_point(std::string_view c) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(c[i])); };
  switch (c.size()) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

}  // namespace

// The byte at i is read before any length test, so i must be below text.size().
size_t utf8_char_length(std::string_view text, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = at(i);
  size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > text.size()) {
    return 0;
  }
  for (size_t k = 1; k < n; k++) {
    if ((at(i + k) & 0xC0) != 0x80) {
      return 0;
    }
  }
  if (n > 1) {
    uint32_t cp = code_point(text.substr(i, n));
    // Smallest code point that needs n bytes, indexed by n. C0 80 decodes to 0, which is below
    // 0x80 for n = 2, and is refused as overlong.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return 0;
    }
  }
  return n;
}

Cp932Encoder::Cp932Encoder() : converter_(iconv_open("CP932", "UTF-8")) {}

Cp932Encoder::~Cp932Encoder() {
  if (!unavailable(converter_)) {
    iconv_close(as_iconv(converter_));
  }
}

bool Cp932Encoder::encode_char(std::string_view utf8_char, std::string& out) {
  // ASCII is copied without iconv, so it still works when no converter could be opened.
  if (utf8_char.size() == 1 && static_cast<unsigned char>(utf8_char[0]) < 0x80) {
    out += utf8_char[0];
    return true;
  }
  if (unavailable(converter_) || utf8_char.empty() || utf8_char.size() > 4) {
    return false;
  }
  iconv(as_iconv(converter_), nullptr, nullptr, nullptr, nullptr);  // reset the shift state
  // iconv wants a pointer to non-const input, hence the copy; the size test above keeps it within
  // four bytes.
  char in[4];
  utf8_char.copy(in, utf8_char.size());
  char buffer[8];
  char* src = in;
  size_t src_left = utf8_char.size();
  char* dst = buffer;
  size_t dst_left = sizeof buffer;
  size_t r = iconv(as_iconv(converter_), &src, &src_left, &dst, &dst_left);
  if (r == static_cast<size_t>(-1) || src_left != 0 || r != 0) {
    return false;  // r > 0 counts irreversible replacements, which would change the text
  }
  out.append(buffer, sizeof buffer - dst_left);
  return true;
}

bool Cp932Encoder::encode(std::string_view utf8, SourcePos start, Diagnostics& diagnostics,
                          std::string& out) {
  bool ok = true;
  SourcePos pos = start;
  for (size_t i = 0; i < utf8.size(); pos.column++) {
    size_t n = utf8_char_length(utf8, i);
    if (n == 0) {
      diagnostics.error(pos, "invalid UTF-8 byte in the source; save the file as UTF-8");
      ok = false;
      // Skipping a single byte lets the scan pick up again at the next valid character. The bad
      // byte takes one column, like a character.
      i++;
      continue;
    }
    std::string_view c = utf8.substr(i, n);
    if (!encode_char(c, out)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", code_point(c));
      diagnostics.error(pos, "character '" + std::string(c) + "' (" + code +
                                 ") has no code page 932 form; the engine cannot show it");
      ok = false;
    }
    i += n;
  }
  return ok;
}

}  // namespace mv::mvcc
