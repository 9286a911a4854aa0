// Shift-JIS (code page 932) helpers. Engine text stays in Shift-JIS end to end; every scan steps
// over double-byte characters so that a trail byte is never taken for '/', '\\', '.' or a letter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

constexpr std::array<uint8_t, 256> make_sjis_lead_table() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; c++) {
    t[static_cast<size_t>(c)] = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 1 : 0;
  }
  return t;
}

// 1 for the lead bytes of code page 932 (0x81-0x9F, 0xE0-0xFC), 0 otherwise.
inline constexpr std::array<uint8_t, 256> kSjisLeadByte = make_sjis_lead_table();

inline bool sjis_is_lead(unsigned char c) { return kSjisLeadByte[c] != 0; }

// Length of the character at text[i]: 2 for a lead byte followed by a trail byte inside the text,
// 1 otherwise (a lead byte at the very end counts as one byte, so scans never run past the end).
inline size_t sjis_char_size(std::string_view text, size_t i) {
  return (sjis_is_lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// The longest prefix of text within `limit` bytes that does not end inside a double-byte
// character.
std::string_view sjis_prefix(std::string_view text, size_t limit);

// Characters in a text; a double-byte character counts once.
size_t sjis_character_count(std::string_view text);
// The byte offset of the character before offset `at` (0 for 0).
size_t sjis_previous_char(std::string_view text, size_t at);

// Lower-cases ASCII letters only, in place, leaving both bytes of double-byte characters alone.
void sjis_lower_ascii(std::string& text);
void sjis_lower_ascii(char* text, size_t size);
std::string sjis_lowered(std::string_view text);

// Replaces every single-byte `from` with `to`, stepping over double-byte characters.
void sjis_replace_byte(std::string& text, char from, char to);

// Compares two texts ignoring the case of ASCII letters (double-byte characters compare exactly).
bool sjis_equal_ignore_case(std::string_view a, std::string_view b);

}  // namespace mv
