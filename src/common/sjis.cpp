/*
 * Measures, cuts, lower-cases, replaces and compares Shift-JIS text without mistaking half of a
 * double-byte character for a character of its own. The scans start at the first byte, because a
 * byte's role depends on what precedes it.
 */
#include "common/sjis.h"

namespace mv {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view sjis_prefix(std::string_view text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    size_t n = sjis_char_size(text, end);
    // A character that would cross the limit is dropped whole: 'A' plus a double-byte character
    // under limit 2 gives just "A".
    if (end + n > limit) {
      break;
    }
    end += n;
  }
  return text.substr(0, end);
}

size_t sjis_character_count(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += sjis_char_size(text, i)) {
    count++;
  }
  return count;
}

size_t sjis_previous_char(std::string_view text, size_t at) {
  size_t before = 0;
  // Walks forward, as stepping back one byte could land on a trail byte; after one double-byte
  // character, offset 2 gives 0.
  for (size_t i = 0; i < at; i += sjis_char_size(text, i)) {
    before = i;
  }
  return before;
}

void sjis_lower_ascii(char* text, size_t size) {
  for (size_t i = 0; i < size;) {
    if (sjis_is_lead(static_cast<unsigned char>(text[i])) && i + 1 < size) {
      i += 2;
      continue;
    }
    text[i] = ascii_lower(text[i]);
    i++;
  }
}

void sjis_lower_ascii(std::string& text) { sjis_lower_ascii(text.data(), text.size()); }

std::string sjis_lowered(std::string_view text) {
  std::string out(text);
  sjis_lower_ascii(out);
  return out;
}

void sjis_replace_byte(std::string& text, char from, char to) {
  for (size_t i = 0; i < text.size();) {
    size_t n = sjis_char_size(text, i);
    if (n == 1 && text[i] == from) {
      text[i] = to;
    }
    i += n;
  }
}

bool sjis_equal_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size();) {
    // Sizes from a alone suffice: the texts are equally long, and any mismatch returns before b
    // could fall out of step.
    size_t n = sjis_char_size(a, i);
    if (n == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
        return false;
      }
    } else if (ascii_lower(a[i]) != ascii_lower(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

}  // namespace mv
