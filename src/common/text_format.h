// printf-style formatting of texts that come from data files (error texts, message formats).
// Such a format may ask for any directive in any order, so it is never handed to the C library:
// each directive takes the next argument in a typed list, and a missing or mismatched argument is
// shown in a safe form instead of reading memory it does not own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mv {

struct FormatArg {
  enum class Kind : uint8_t { Number, Real, Text };

  FormatArg(int v) : kind(Kind::Number), number(v) {}
  FormatArg(long v) : kind(Kind::Number), number(v) {}
  FormatArg(long long v) : kind(Kind::Number), number(v) {}
  FormatArg(unsigned v) : kind(Kind::Number), number(v) {}
  FormatArg(double v) : kind(Kind::Real), real(v) {}
  FormatArg(const char* v) : kind(Kind::Text), text(v ? v : "") {}
  FormatArg(std::string_view v) : kind(Kind::Text), text(v) {}
  FormatArg(const std::string& v) : kind(Kind::Text), text(v) {}

  Kind kind;
  int64_t number = 0;
  double real = 0;
  std::string_view text;
};

// Supports %d %i %u %x %X %o %c %s %f %e %g %% with flags, width and precision ('*' is not).
// %s takes a text (a number is shown in decimal); numeric directives take a number or real (a
// text shows as itself). A directive without an argument shows nothing.
// Double-byte characters of the format are copied as pairs. The result is cut to `limit` bytes
// (never in the middle of a double-byte character).
std::string format_text(std::string_view format, std::span<const FormatArg> args,
                        size_t limit = SIZE_MAX);

}  // namespace mv
