// The PNG reader: libpng reading from the loaded bytes, rows decoded straight into the pixels.
//
// libpng leaves its errors by longjmp. Only the two stage functions below call setjmp, and they
// hold nothing with a destructor, so a jump never skips C++ clean-up.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "core/logs.h"
#include "graphics/picture.h"
#include "core/errors.h"

namespace mv {

namespace {

constexpr double kScreenGamma = 2.2;
constexpr png_uint_32 kMaxSide = kMaxPictureSide;

// Everything the stage functions touch; trivially destructible on purpose.
struct PngJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  bool rows_done = false;
  char message[128] = {};
};

void read_from_memory(png_structp png, png_bytep out, size_t n) {
  PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (n > job->size - job->pos) {
    png_error(png, "file ends early");
  }
  std::memcpy(out, job->data + job->pos, n);
  job->pos += n;
}

void on_error(png_structp png, png_const_charp message) {
  PngJob* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::strncpy(job->message, message, sizeof job->message - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

bool read_header(PngJob& job) {
  if (setjmp(png_jmpbuf(job.png))) {
    return false;
  }
  // The size limit is checked by the caller with its own report, so libpng's must not come first.
  png_set_user_limits(job.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_read_fn(job.png, &job, read_from_memory);
  png_read_info(job.png, job.info);
  png_get_IHDR(job.png, job.info, &job.width, &job.height, &job.bit_depth, &job.colour_type,
               nullptr, nullptr, nullptr);
  return true;
}

// Expands every colour type to 8-bit blue, green, red, alpha.
void set_transformations(png_structp png, png_infop info, int colour_type, int bit_depth) {
  if (colour_type == PNG_COLOR_TYPE_PALETTE ||
      (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) ||
      png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_expand(png);
  }
  png_set_strip_16(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_bgr(png);
  if (colour_type != PNG_COLOR_TYPE_GRAY_ALPHA && colour_type != PNG_COLOR_TYPE_RGB_ALPHA) {
    png_set_filler(png, 255, PNG_FILLER_AFTER);
  }
  double file_gamma = 0;
  if (png_get_gAMA(png, info, &file_gamma)) {
    png_set_gamma(png, kScreenGamma, file_gamma);
  }
}

bool read_rows(PngJob& job, uint8_t* pixels) {
  if (setjmp(png_jmpbuf(job.png))) {
    return false;
  }
  set_transformations(job.png, job.info, job.colour_type, job.bit_depth);
  int passes = png_set_interlace_handling(job.png);
  png_read_update_info(job.png, job.info);
  const size_t stride = size_t{job.width} * 4;
  if (png_get_rowbytes(job.png, job.info) != stride) {
    png_error(job.png, "unexpected row size after the transformations");
  }
  for (int pass = 0; pass < passes; pass++) {
    for (png_uint_32 y = 0; y < job.height; y++) {
      png_read_row(job.png, pixels + y * stride, nullptr);
    }
  }
  job.rows_done = true;
  png_read_end(job.png, nullptr);
  return true;
}

int fail(Engine& engine, std::string_view file_name, const char* why) {
  std::string name(file_name);
  write_info_line(engine, "", "[%s] picture not decoded: %s", name.c_str(), why);
  report(engine, kErrPngDecode, 1);
  return -1;
}

// Everything between creating and destroying the read structures.
int decode_into(Engine& engine, PngJob& job, std::string_view file_name, Picture& picture) {
  if (!read_header(job)) {
    return fail(engine, file_name, job.message);
  }
  if (job.width > kMaxSide || job.height > kMaxSide) {
    report(engine, kErrPictureTooLarge, 1, {file_name});
    return -1;
  }
  if (!allocate_pixels(engine, picture, static_cast<int32_t>(job.width),
                       static_cast<int32_t>(job.height), file_name)) {
    return -1;
  }
  picture.alpha_channel =
      job.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA || job.colour_type == PNG_COLOR_TYPE_RGB_ALPHA;
  // A stream that only lacks what follows the image data has lost nothing.
  if (!read_rows(job, picture.pixels.data()) && !job.rows_done) {
    return fail(engine, file_name, job.message);
  }
  return 0;
}

}  // namespace

int decode_png(Engine& engine, std::span<const uint8_t> bytes, std::string_view file_name,
               Picture& picture) {
  PngJob job;
  job.data = bytes.data();
  job.size = bytes.size();
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, on_error, on_warning);
  if (job.png != nullptr) {
    job.info = png_create_info_struct(job.png);
  }
  int result = -1;
  if (job.info == nullptr) {
    report(engine, kErrPngDecode, 1);
  } else {
    result = decode_into(engine, job, file_name, picture);
  }
  png_destroy_read_struct(&job.png, &job.info, nullptr);
  return result;
}

}  // namespace mv
