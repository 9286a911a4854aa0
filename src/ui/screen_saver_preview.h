// The screen-saver preview: the picture appended to a screen-saver build, shown in a window of
// its own until that window is closed. Linux desktops give a screen saver no preview pane to draw
// into, so the handle a settings panel passes is not used.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mv {

struct Engine;

struct PreviewPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // blue, green, red, 0 per pixel; rows top-down
};

// The picture from the executable's bytes after its recorded size: a 4-byte length L at 8 and an
// uncompressed 24-bit BMP file of L bytes at 16. False with the reason for anything else.
bool parse_preview_picture(std::span<const uint8_t> tail, PreviewPicture& picture,
                           std::string& error);

// Opens the preview window and shows the picture until the window is closed, the system asks the
// program to end, or `frames` passes ran (-1: no limit). 0, or 1 when the picture or the window
// could not be made (the reason is printed on stderr).
int run_screen_saver_preview(Engine& engine, int64_t frames);

}  // namespace mv
