/*
 * Expands printf-style formats over typed arguments into Shift-JIS text of at most `limit` bytes.
 * The main loop copies literal characters and parses each directive into flags, width, precision
 * and conversion; the value is then formatted from those parts, and the result is appended without
 * splitting a double-byte character. The argument's own kind decides how it is read, so a
 * directive that doesn't match its argument still yields text.
 */
#include "common/text_format.h"

#include <cstdio>

#include "common/sjis.h"

namespace mv {

namespace {

bool is_flag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Formats one value with a directive rebuilt from checked parts only, so the C library never
// sees anything taken unchecked from the data.
std::string format_one(std::string_view flags, std::string_view width, std::string_view precision,
                       char conv, const FormatArg* arg) {
  // A directive without an argument produces nothing: "%d %d" with the single value 5 gives "5 ".
  if (arg == nullptr) {
    return {};
  }
  std::string spec = "%";
  spec.append(flags).append(width);
  if (!precision.empty()) {
    spec.append(".").append(precision);
  }
  char buf[512];
  switch (conv) {
    case 's': {
      // Numbers are turned into text first, so %s accepts every kind; a real 1.5 becomes
      // "1.500000" before width and precision apply.
      std::string text = arg->kind == FormatArg::Kind::Text   ? std::string(arg->text)
                         : arg->kind == FormatArg::Kind::Real ? std::to_string(arg->real)
                                                              : std::to_string(arg->number);
      spec += 's';
      // The first call only measures, because a text can be longer than buf; the second writes,
      // with its terminator landing on the string's own.
      int n = std::snprintf(nullptr, 0, spec.c_str(), text.c_str());
      std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
      std::snprintf(out.data(), out.size() + 1, spec.c_str(), text.c_str());
      return out;
    }
    case 'f': case 'e': case 'g': case 'E': case 'G': {
      // Text given to a numeric conversion is returned as it is, ignoring flags, width and
      // precision.
      if (arg->kind == FormatArg::Kind::Text) {
        return std::string(arg->text);
      }
      double v = arg->kind == FormatArg::Kind::Real ? arg->real : static_cast<double>(arg->number);
      spec += conv;
      std::snprintf(buf, sizeof buf, spec.c_str(), v);
      return buf;
    }
    case 'c': {
      if (arg->kind == FormatArg::Kind::Text) {
        return std::string(arg->text.substr(0, 1));
      }
      spec += 'c';
      std::snprintf(buf, sizeof buf, spec.c_str(), static_cast<int>(arg->number & 0xFF));
      return buf;
    }
    default: {  // d i u x X o
      if (arg->kind == FormatArg::Kind::Text) {
        return std::string(arg->text);
      }
      long long v = arg->kind == FormatArg::Kind::Real ? static_cast<long long>(arg->real)
                                                       : static_cast<long long>(arg->number);
      // The engine's texts pass 32-bit values; show them as the engine's int would.
      spec += "ll";
      spec += conv;
      if (conv == 'u' || conv == 'x' || conv == 'X' || conv == 'o') {
        // Narrowing to 32 bits first makes -1 under %x print "ffffffff" rather than sixteen
        // digits.
        std::snprintf(buf, sizeof buf, spec.c_str(), static_cast<unsigned long long>(
                          static_cast<uint32_t>(v)));
      } else {
        std::snprintf(buf, sizeof buf, spec.c_str(), v);
      }
      return buf;
    }
  }
}

void append_cut(std::string& out, std::string_view piece, size_t limit) {
  // Guards the unsigned subtraction, which would wrap to a huge allowance if out were already past
  // the limit.
  if (out.size() < limit) {
    out.append(sjis_prefix(piece, limit - out.size()));
  }
}

}  // namespace

std::string format_text(std::string_view format, std::span<const FormatArg> args, size_t limit) {
  std::string out;
  size_t next_arg = 0;
  for (size_t i = 0; i < format.size() && out.size() < limit;) {
    size_t n = sjis_char_size(format, i);
    // A '%' counts only as a single-byte character, and the literal is copied whole.
    if (n == 2 || format[i] != '%') {
      append_cut(out, format.substr(i, n), limit);
      i += n;
      continue;
    }
    size_t p = i + 1;
    if (p < format.size() && format[p] == '%') {
      append_cut(out, "%", limit);
      i = p + 1;
      continue;
    }
    // Flags stop at five characters and width and precision at three digits each, which keeps the
    // rebuilt directive short.
    size_t f0 = p;
    while (p < format.size() && is_flag(format[p]) && p - f0 < 5) p++;
    std::string_view flags = format.substr(f0, p - f0);
    size_t w0 = p;
    while (p < format.size() && is_digit(format[p]) && p - w0 < 3) p++;
    std::string_view width = format.substr(w0, p - w0);
    std::string_view precision;
    bool dot = false;
    if (p < format.size() && format[p] == '.') {
      dot = true;
      size_t q0 = ++p;
      while (p < format.size() && is_digit(format[p]) && p - q0 < 3) p++;
      precision = format.substr(q0, p - q0);
    }
    // Length modifiers mean nothing here: every argument carries its own type.
    while (p < format.size() && (format[p] == 'l' || format[p] == 'h' || format[p] == 'I' ||
                                 format[p] == '6' || format[p] == '4' || format[p] == 'z')) {
      p++;
    }
    // The format ended inside a directive, so the rest is shown as written: "100%" stays "100%".
    if (p >= format.size()) {
      append_cut(out, format.substr(i), limit);
      break;
    }
    char conv = format[p];
    // Only these conversions reach the C library. Others, such as %n or the '*' in "%*d", are
    // copied as text and use up no argument.
    if (std::string_view("diuxXocsfeEgG").find(conv) == std::string_view::npos) {
      append_cut(out, format.substr(i, p + 1 - i), limit);  // not a directive: show it as written
      i = p + 1;
      continue;
    }
    const FormatArg* arg = next_arg < args.size() ? &args[next_arg] : nullptr;
    next_arg++;
    // A dot without digits means precision zero, but format_one takes an empty precision as none
    // given. Passing "0" makes "%.f" print 2.6 as "3" instead of "2.600000".
    std::string_view prec = dot && precision.empty() ? std::string_view("0") : precision;
    append_cut(out, format_one(flags, width, prec, conv, arg), limit);
    i = p + 1;
  }
  return out;
}

}  // namespace mv
