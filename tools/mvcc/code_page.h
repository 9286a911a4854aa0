// Sources are UTF-8; everything the engine reads is code page 932 (Shift-JIS). The conversion
// goes character by character so that a character without a code-page-932 form is reported at
// its own line and column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "diagnostics.h"

namespace mv::mvcc {

// Bytes in the UTF-8 character that starts at text[i], or 0 when the bytes there are not valid
// UTF-8 (a stray continuation byte, a truncated or overlong sequence, a surrogate).
size_t utf8_char_length(std::string_view text, size_t i);

class Cp932Encoder {
 public:
  Cp932Encoder();
  ~Cp932Encoder();
  Cp932Encoder(const Cp932Encoder&) = delete;
  Cp932Encoder& operator=(const Cp932Encoder&) = delete;

  // Appends the code-page-932 form of one UTF-8 character; false when it has none.
  bool encode_char(std::string_view utf8_char, std::string& out);

  // Converts a run of text that starts at `start` (columns advance one per character); reports
  // every character that cannot be converted and returns false if there was one.
  bool encode(std::string_view utf8, SourcePos start, Diagnostics& diagnostics, std::string& out);

 private:
  void* converter_;  // an iconv descriptor, or (void*)-1 when the system has no CP932 table
};

}  // namespace mv::mvcc
