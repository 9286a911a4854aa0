// Where the next character of a message goes: on this line, on a new line, or nowhere because
// the page is full. Japanese rules: small kana and closing marks may hang into the last cell of
// a line; opening brackets near the edge move to the next line; "！？" stays together.
#pragma once

#include <cstdint>

namespace mv {

enum class BreakAction {
  draw,         // draw at the pen (which may have moved to a new line)
  draw_pair,    // "！" followed by "？": draw both now
  page_full,    // nothing more fits: the rest of the message is dropped
};

struct LineBreakInput {
  uint16_t code = 0;       // the character's one or two bytes, lead byte high
  uint16_t next_code = 0;  // the next item's character, 0 when it is no character
  int32_t size = 0;        // the character's font size
  int32_t line_size = 0;   // its line size
  int32_t next_line_size = 0;  // the next item's line size (this one's when there is none)
  int32_t width = 0;       // the target picture
  int32_t height = 0;
};

// Decides, and moves the pen to a new line when the character starts one.
BreakAction break_line(const LineBreakInput& in, int32_t& pen_x, int32_t& pen_y);

}  // namespace mv
