/*
 * Makes an SDL cursor for a shape in one of two ways. create_cursor draws the up arrow and the
 * help cursor from the character pictures below and looks the others up among SDL's system
 * cursors. drawn_cursor packs such a picture into the two one-bit planes that SDL_CreateCursor
 * takes.
 */
#include "platform/sdl/sdl_cursors.h"

#include <array>
#include <string_view>

namespace mv::platform {

namespace {

// 'X' black, '.' white, ' ' transparent; widths are multiples of 8 as SDL wants.
constexpr std::string_view kUpArrow[] = {
    "       X        ",
    "      X.X       ",
    "     X...X      ",
    "    X.....X     ",
    "   X.......X    ",
    "  X.........X   ",
    " XXXXX...XXXXX  ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     X...X      ",
    "     XXXXX      ",
    "                ",
};

constexpr std::string_view kHelp[] = {
    "X                       ",
    "XX                      ",
    "X.X                     ",
    "X..X         XXXXXX     ",
    "X...X       X......X    ",
    "X....X     X..XXXX..X   ",
    "X.....X    X..X  X..X   ",
    "X......X    XX  X..X    ",
    "X.......X      X..X     ",
    "X........X    X..X      ",
    "X.....XXXXX   X..X      ",
    "X..X..X        XX       ",
    "X.X X..X      X..X      ",
    "XX  X..X      X..X      ",
    "X    X..X      XX       ",
    "     X..X               ",
    "      XX                ",
    "                        ",
    "                        ",
    "                        ",
    "                        ",
    "                        ",
    "                        ",
    "                        ",
};

// Bits are packed without a gap between rows, so each row must be as long as the first, and that
// length a multiple of 8.
template <size_t Rows>
SDL_Cursor* drawn_cursor(const std::string_view (&art)[Rows], int hot_x, int hot_y) {
  const int width = static_cast<int>(art[0].size());
  // Room for 24 by 24 pixels, which the help cursor fills; a larger picture would write past the
  // end.
  std::array<Uint8, 24 * 24 / 8> data{};
  std::array<Uint8, 24 * 24 / 8> mask{};
  int bit = 0;
  for (const std::string_view row : art) {
    for (char c : row) {
      const auto byte = static_cast<size_t>(bit / 8);
      // The leftmost pixel is the highest bit: pixel 10 is bit 0x20 of byte 1.
      const auto m = static_cast<Uint8>(0x80 >> (bit % 8));
      // Both bits set make black, the mask alone white, and neither leaves the pixel transparent.
      if (c == 'X') {
        data[byte] |= m;
        mask[byte] |= m;
      } else if (c == '.') {
        mask[byte] |= m;
      }
      bit++;
    }
  }
  return SDL_CreateCursor(data.data(), mask.data(), width, static_cast<int>(Rows), hot_x, hot_y);
}

}  // namespace

SDL_Cursor* create_cursor(CursorShape shape) {
  // Indexed by the numeric value of CursorShape, so the order here must follow the enum.
  static constexpr SDL_SystemCursor kSystem[] = {
      SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_IBEAM,   SDL_SYSTEM_CURSOR_WAIT,
      SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_SIZENWSE,
      SDL_SYSTEM_CURSOR_SIZENESW,  SDL_SYSTEM_CURSOR_SIZEWE,  SDL_SYSTEM_CURSOR_SIZENS,
      SDL_SYSTEM_CURSOR_SIZEALL,   SDL_SYSTEM_CURSOR_NO,      SDL_SYSTEM_CURSOR_HAND,
      SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,
  };
  switch (shape) {
    case CursorShape::UpArrow:
      // The hot spot is the arrow's tip, column 7 of the top row.
      return drawn_cursor(kUpArrow, 7, 0);
    case CursorShape::Help:
      return drawn_cursor(kHelp, 0, 0);
    default: {
      auto index = static_cast<size_t>(shape);
      // A value beyond the table gets the plain arrow.
      return SDL_CreateSystemCursor(index < std::size(kSystem) ? kSystem[index]
                                                               : SDL_SYSTEM_CURSOR_ARROW);
    }
  }
}

}  // namespace mv::platform
