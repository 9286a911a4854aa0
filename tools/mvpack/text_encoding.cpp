/*
 * Converts names between UTF-8 and code page 932 through one shared helper. Pure ASCII is copied
 * without opening a converter.
 */
#include "text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace mvpack {

namespace {

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

// On failure the output is left empty. The whole text goes through a single iconv call, so the
// buffer has to hold any result at once: 10 input bytes get 56. Input left over counts as failure,
// too.
bool convert(const char* to, const char* from, std::string_view in, std::string& out) {
  out.clear();
  if (is_ascii(in)) {
    out = in;
    return true;
  }
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  std::string input(in);
  char* src = input.data();
  size_t src_left = input.size();
  std::string buffer(input.size() * 4 + 16, '\0');
  char* dst = buffer.data();
  size_t dst_left = buffer.size();
  size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || src_left != 0) {
    return false;
  }
  out.assign(buffer.data(), buffer.size() - dst_left);
  return true;
}

}  // namespace

bool utf8_to_sjis(std::string_view utf8, std::string& sjis) {
  return convert("CP932", "UTF-8", utf8, sjis);
}

bool sjis_to_utf8(std::string_view sjis, std::string& utf8) {
  return convert("UTF-8", "CP932", sjis, utf8);
}

}  // namespace mvpack
