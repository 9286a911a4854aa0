/*
 * Converts Shift-JIS text between single-byte and double-byte forms, raises ASCII letters to upper
 * case and turns character positions into byte offsets. The functions step through the text by
 * character size, because the second byte of a double-byte character can look like an ASCII
 * letter. Both width conversions share the same two tables, one indexing them by byte and the
 * other searching them by code, so an edit to a table changes both directions.
 */
#include "script/text_convert.h"

#include <array>
#include <cstdint>

#include "common/sjis.h"

namespace mv {

namespace {

// Double-byte forms of ASCII 0x20 to 0x7E. The quotes take the JIS X 0208 forms (” ’) so that
// the text stays inside the base character set.
constexpr uint16_t kWideAscii[95] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196,
    0x817B, 0x8143, 0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254,
    0x8255, 0x8256, 0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197,
    0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A,
    0x826B, 0x826C, 0x826D, 0x826E, 0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275,
    0x8276, 0x8277, 0x8278, 0x8279, 0x816D, 0x815F, 0x816E, 0x814F, 0x8151, 0x814D, 0x8281,
    0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288, 0x8289, 0x828A, 0x828B, 0x828C,
    0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297,
    0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,
};

// Double-byte forms of the half-width katakana 0xA1 to 0xDF.
constexpr uint16_t kWideKana[63] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
    0x8383, 0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
    0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360,
    0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374,
    0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,
};

constexpr uint8_t kVoicedMark = 0xDE;
constexpr uint8_t kSemiVoicedMark = 0xDF;
// This needs a case of its own: the kana table holds 0x8345 for 0xB3, and adding 1 gives 0x8346,
// which is a different entry of the table.
constexpr uint16_t kWideVu = 0x8394;
constexpr uint8_t kHalfU = 0xB3;

// Half-width kana that take the voiced mark (ka to to, ha to ho) or the semi-voiced one (ha to ho).
bool takes_voiced(uint8_t c) { return (c >= 0xB6 && c <= 0xC4) || (c >= 0xCA && c <= 0xCE); }
bool takes_semi_voiced(uint8_t c) { return c >= 0xCA && c <= 0xCE; }

// The lead byte goes out first, as the encoding requires.
void put16(std::string& out, uint16_t code) {
  out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

// The single-byte form of a double-byte character, or 0 bytes when it has none.
size_t narrow(uint16_t code, char out[2]) {
  for (size_t i = 0; i < 95; i++) {
    if (kWideAscii[i] == code) {
      // The table index is the distance from the first character: 0x8260 stands at index 33, and
      // 0x20 + 33 is 0x41, the letter A.
      out[0] = static_cast<char>(0x20 + i);
      return 1;
    }
  }
  for (size_t i = 0; i < 63; i++) {
    if (kWideKana[i] == code) {
      out[0] = static_cast<char>(0xA1 + i);
      return 1;
    }
  }
  if (code == kWideVu) {
    out[0] = static_cast<char>(kHalfU);
    out[1] = static_cast<char>(kVoicedMark);
    return 2;
  }
  for (size_t i = 0; i < 63; i++) {
    uint8_t half = static_cast<uint8_t>(0xA1 + i);
    // A voiced kana directly follows its plain form in the code order: 0x834B is 0x834A + 1, so it
    // becomes 0xB6 0xDE.
    if (takes_voiced(half) && kWideKana[i] + 1 == code) {
      out[0] = static_cast<char>(half);
      out[1] = static_cast<char>(kVoicedMark);
      return 2;
    }
    // The semi-voiced form lies two codes on: 0x8370 is 0x836E + 2 and becomes 0xCA 0xDF.
    if (takes_semi_voiced(half) && kWideKana[i] + 2 == code) {
      out[0] = static_cast<char>(half);
      out[1] = static_cast<char>(kSemiVoicedMark);
      return 2;
    }
  }
  return 0;
}

// Applies map to single-byte characters only. In 0x83 0x61 the second byte equals the letter a,
// and changing it would turn the character into another one. Half-width katakana reach map too, so
// it must pass them through.
template <typename Map>
std::string map_ascii_letters(std::string_view text, Map map) {
  std::string out(text);
  for (size_t i = 0; i < out.size();) {
    size_t n = sjis_char_size(out, i);
    if (n == 1) {
      out[i] = map(out[i]);
    }
    i += n;
  }
  return out;
}

}  // namespace

// Counts characters, not bytes: in a text of one double-byte character followed by b, index 1
// gives offset 2. The count stops once the end of the text is reached.
size_t sjis_character_offset(std::string_view text, size_t index) {
  size_t i = 0;
  for (size_t c = 0; c < index && i < text.size(); c++) {
    i += sjis_char_size(text, i);
  }
  return i;
}

// Widens ASCII and half-width katakana, joining a kana and its following sound mark into one
// character; double-byte characters are copied as they are.
std::string sjis_to_double_byte(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t n = sjis_char_size(text, i);
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (n == 2) {
      out.append(text.substr(i, 2));
    } else if (c >= 0x20 && c <= 0x7E) {
      put16(out, kWideAscii[c - 0x20]);
    } else if (c >= 0xA1 && c <= 0xDF) {
      uint16_t wide = kWideKana[c - 0xA1];
      // At the end of the text the mark is 0, which matches neither sound mark.
      uint8_t mark = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
      if (mark == kVoicedMark && (takes_voiced(c) || c == kHalfU)) {
        put16(out, c == kHalfU ? kWideVu : static_cast<uint16_t>(wide + 1));
        // Steps over the mark as well, so it is not converted again: 0xB6 0xDE gives the single
        // code 0x834B.
        n = 2;
      } else if (mark == kSemiVoicedMark && takes_semi_voiced(c)) {
        put16(out, static_cast<uint16_t>(wide + 2));
        n = 2;
      } else {
        // A mark that this kana does not take stays in the text and is converted on the next round
        // as a character of its own.
        put16(out, wide);
      }
    } else {
      // Control characters and other bytes outside both tables pass through unchanged.
      out += static_cast<char>(c);
    }
    i += n;
  }
  return out;
}

// Replaces double-byte characters that have a narrow form and keeps the rest, such as kanji. The
// result can need two bytes for one character, since a voiced kana splits into kana and mark.
std::string sjis_to_single_byte(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t n = sjis_char_size(text, i);
    char narrow_form[2];
    size_t narrow_size = 0;
    if (n == 2) {
      uint16_t code = static_cast<uint16_t>((static_cast<uint8_t>(text[i]) << 8) |
                                            static_cast<uint8_t>(text[i + 1]));
      narrow_size = narrow(code, narrow_form);
    }
    // The buffer has no terminating zero, so its size must be passed along; 0 means there is no
    // narrow form and the original bytes are kept.
    if (narrow_size > 0) {
      out.append(narrow_form, narrow_size);
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

// Double-byte Latin letters keep their case, as only single-byte characters reach the mapping.
std::string sjis_upper_ascii(std::string_view text) {
  return map_ascii_letters(text, [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  });
}

}  // namespace mv
