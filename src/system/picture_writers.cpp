/*
 * Turns a view of blue, green, red, alpha pixels into the bytes of a BMP, PNG or JPEG file in
 * memory; writing them to disk is left to the caller. The BMP is laid out by hand, while the other
 * two feed libpng and libjpeg one converted row at a time. Both libraries report fatal errors
 * through a callback that jumps back into the encoder, which then releases the library's state and
 * returns false with the message. Anything with a destructor must therefore be declared before the
 * setjmp it could be jumped over from.
 */
#include "system/picture_writers.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace mv {

namespace {

// Low byte first, as BMP stores its numbers: 0x1234 goes out as 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

const uint8_t* row(const PixelsView& p, int32_t y) {
  return p.bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width) * 4;
}

// libpng requires that this does not return. The error pointer is the `error` string encode_png
// handed over, and it is filled before the jump because the jump itself carries just the number 1.
void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing its warnings to stderr.
void on_png_warning(png_structp, png_const_charp) {}

void on_png_write(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Nothing to do: on_png_write has already put the bytes in the vector.
void on_png_flush(png_structp) {}

// `base` must stay the first member: libjpeg keeps a pointer to it, and on_jpeg_error casts that
// pointer back to the whole structure to reach `jump` and `message`.
struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void on_jpeg_error(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  cinfo->err->format_message(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

// The rows of one encode, converted to red, green, blue.
std::vector<uint8_t> rgb_row(const PixelsView& p, int32_t y, int channels) {
  std::vector<uint8_t> out(static_cast<size_t>(p.width) * static_cast<size_t>(channels));
  const uint8_t* in = row(p, y);
  for (int32_t x = 0; x < p.width; x++) {
    uint8_t* o = &out[static_cast<size_t>(x) * static_cast<size_t>(channels)];
    o[0] = in[x * 4 + 2];
    o[1] = in[x * 4 + 1];
    o[2] = in[x * 4 + 0];
    // With three channels alpha is dropped, not blended, so a transparent pixel keeps its stored
    // colour.
    if (channels == 4) {
      o[3] = in[x * 4 + 3];
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> encode_bmp(const PixelsView& p) {
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes, (15 + 3) & ~3 gives 16, and
  // one zero byte pads each row below.
  const uint32_t stride = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
  const uint32_t image = stride * static_cast<uint32_t>(p.height);
  std::vector<uint8_t> out;
  out.reserve(54 + image);
  out.push_back('B');
  out.push_back('M');
  put32(out, 54 + image);
  put32(out, 0);
  // The pixels start after the 14-byte file header and the 40-byte information header, 54 bytes
  // in.
  put32(out, 54);
  put32(out, 40);
  put32(out, static_cast<uint32_t>(p.width));
  put32(out, static_cast<uint32_t>(p.height));
  put16(out, 1);
  put16(out, 24);
  for (int i = 0; i < 6; i++) {
    put32(out, 0);
  }
  // A positive height in the header means bottom-up rows, so the last row goes out first. BMP
  // wants blue, green, red, so the first three bytes of a pixel are copied in the order they have.
  for (int32_t y = p.height - 1; y >= 0; y--) {
    const uint8_t* in = row(p, y);
    for (int32_t x = 0; x < p.width; x++) {
      out.insert(out.end(), in + x * 4, in + x * 4 + 3);
    }
    out.resize(out.size() + (stride - static_cast<uint32_t>(p.width) * 3), 0);
  }
  return out;
}

bool encode_png(const PixelsView& p, int level, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error,
                                            on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // One test covers both failures, since `info` stays null when `png` is null.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<uint8_t> line;
  // on_png_error lands here with `error` already set; `out` may hold the start of a picture and is
  // not cleared.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, on_png_write, on_png_flush);
  png_set_compression_level(png, level);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int32_t y = 0; y < p.height; y++) {
    line = rgb_row(p, y, 4);
    png_write_row(png, line.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool encode_jpeg(const PixelsView& p, int quality, std::vector<uint8_t>& out, std::string& error) {
  jpeg_compress_struct cinfo{};
  JpegError jerr{};
  cinfo.err = jpeg_std_error(&jerr.base);
  // Replaces libjpeg's own handler, which would end the process.
  jerr.base.error_exit = on_jpeg_error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> line;  // before setjmp: a jump out of the library must not skip it
  // Set before jpeg_create_compress, because that call can already report an error and needs
  // somewhere to jump to.
  if (setjmp(jerr.jump) != 0) {
    error = jerr.message;
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(p.width);
  cinfo.image_height = static_cast<JDIMENSION>(p.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on the colour space set above, and they include a quality of their own, so
  // the caller's quality has to follow.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  for (int32_t y = 0; y < p.height; y++) {
    line = rgb_row(p, y, 3);
    JSAMPROW rows[1] = {line.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  // Finishing flushes the last bytes and brings `buffer` and `size` up to date, so they are read
  // after it. The library allocated the buffer with malloc, hence free() and not delete.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  out.assign(buffer, buffer + size);
  std::free(buffer);
  return true;
}

}  // namespace mv
