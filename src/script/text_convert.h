// Shift-JIS text conversions of VARIABLE_CONVERT and VARIABLE_INFO: character counting and
// substrings that treat a double-byte character as one, single-byte/double-byte width forms, and
// case conversion of ASCII letters that never touches a trail byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mv {

// Byte offset of character `index` (the text's size for index == count).
size_t sjis_character_offset(std::string_view text, size_t index);

// ASCII and half-width katakana to their double-byte forms (a half-width kana with a following
// voiced or semi-voiced mark becomes one voiced character); other characters stay.
std::string sjis_to_double_byte(std::string_view text);
// The reverse: double-byte ASCII forms and katakana that have a half-width form.
std::string sjis_to_single_byte(std::string_view text);

// Lower-casing is sjis_lowered (common/sjis.h).
std::string sjis_upper_ascii(std::string_view text);

}  // namespace mv
