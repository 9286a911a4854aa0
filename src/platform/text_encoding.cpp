#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace mv::platform {

namespace {

// One conversion pass through iconv; an unconvertible or malformed character becomes '?' and
// the scan goes on after it (`bad_width` bytes for a malformed one).
bool convert(const char* to, const char* from, std::string_view in, std::string& out,
             size_t (*bad_width)(std::string_view rest)) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    out.assign(in);
    return false;
  }
  bool clean = true;
  char buffer[1024];
  char* src = const_cast<char*>(in.data());  // iconv's prototype is not const-correct
  size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r != static_cast<size_t>(-1)) {
      break;
    }
    if (errno == E2BIG) {
      continue;
    }
    // EILSEQ (no such character) or EINVAL (cut short at the end)
    size_t skip = bad_width(std::string_view(src, src_left));
    src += skip;
    src_left -= skip;
    out.push_back('?');
    clean = false;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  iconv_close(cd);
  return clean;
}

size_t sjis_bad_width(std::string_view rest) {
  auto c = static_cast<unsigned char>(rest[0]);
  bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  return (lead && rest.size() >= 2) ? 2 : 1;
}

size_t utf8_bad_width(std::string_view rest) {
  // Skip the whole sequence of an unmappable character, or one byte of a malformed one.
  auto c = static_cast<unsigned char>(rest[0]);
  size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
  for (size_t i = 1; i < n; i++) {
    if (i >= rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) {
      return 1;
    }
  }
  return n;
}

}  // namespace

bool sjis_to_utf8(std::string_view sjis, std::string& utf8) {
  return convert("UTF-8", "CP932", sjis, utf8, sjis_bad_width);
}

bool utf8_to_sjis(std::string_view utf8, std::string& sjis) {
  return convert("CP932", "UTF-8", utf8, sjis, utf8_bad_width);
}

}  // namespace mv::platform
