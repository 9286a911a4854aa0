/*
 * Turns a four-byte-per-pixel frame into packed RGB rows in memory, then lets libpng write them to
 * a file. The conversion and its vectors stay in the outer function, and the libpng calls sit in a
 * helper that a longjmp can leave without skipping a destructor. On failure the caller gets false
 * with a reason.
 */
#include "platform/headless/frame_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace mv::platform {

namespace {

// Everything libpng may jump out of lives here, with no object that needs a destructor.
bool write_rows(std::FILE* file, png_bytep* rows, int width, int height) {
  // With null handlers libpng uses its own: an error prints a message and jumps to png_jmpbuf.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 when first called, so the cleanup runs if info is null or when a later libpng
  // call jumps back here. Both pointers are set before it and so still hold after the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_frame_png(const std::string& path, const FrameView& frame, std::string& error) {
  // A row must hold four bytes a pixel: a width of 640 needs a stride of at least 2560.
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
      frame.stride < frame.width * 4) {
    error = "no frame to write to " + path;
    return false;
  }
  const size_t row_bytes = static_cast<size_t>(frame.width) * 3;
  std::vector<png_byte> rgb(row_bytes * static_cast<size_t>(frame.height));
  std::vector<png_bytep> rows(static_cast<size_t>(frame.height));
  for (int y = 0; y < frame.height; y++) {
    const uint8_t* src = frame.pixels + static_cast<size_t>(y) * static_cast<size_t>(frame.stride);
    png_byte* dst = rgb.data() + static_cast<size_t>(y) * row_bytes;
    for (int x = 0; x < frame.width; x++) {
      // Swaps blue and red, and drops the fourth byte.
      dst[x * 3 + 0] = src[x * 4 + 2];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 0];
    }
    rows[static_cast<size_t>(y)] = dst;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + path;
    return false;
  }
  bool ok = write_rows(file, rows.data(), frame.width, frame.height);
  // fclose comes first in the expression so that the file is closed even after a failed write; it
  // also reports data that could not be flushed.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    error = "cannot write the PNG file " + path + " (disk full?)";
    // A half-written picture is not left behind.
    std::remove(path.c_str());
  }
  return ok;
}

}  // namespace mv::platform
