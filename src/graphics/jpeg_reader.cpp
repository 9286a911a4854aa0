// The JPEG reader: libjpeg-turbo reading from the loaded bytes through a bounded source. The
// library writes blue, green, red, alpha 255 straight into the pixels (its own vector colour
// conversion): the same bytes as converting its RGB or grey output, without the extra pass.
// CMYK and YCCK files (from image editors) are read as CMYK into the pixels and turned into
// colours in place.
//
// libjpeg leaves its errors by longjmp. Only the two stage functions below call setjmp, and they
// hold nothing with a destructor, so a jump never skips C++ clean-up.
#include <algorithm>
#include <csetjmp>
#include <string>

#include "core/logs.h"
#include "graphics/picture.h"
#include "core/errors.h"

// jpeglib.h needs <cstdio> (FILE, size_t) before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace mv {

namespace {

// A progressive file may repeat scans without end; real files have a few dozen at most.
constexpr int kMaxScans = 1000;

constexpr JDIMENSION kMaxSide = kMaxPictureSide;

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// Everything the stage functions touch; trivially destructible on purpose.
struct JpegJob {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  jpeg_source_mgr source;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  const uint8_t* data = nullptr;
  size_t size = 0;
  bool ran_out = false;    // every byte was handed over and the library asked for more
  bool lost_data = false;  // ... while it still needed bits of the image
  bool rows_done = false;
  char message[JMSG_LENGTH_MAX] = {};
};

JpegJob& job_of(j_common_ptr cinfo) { return *static_cast<JpegJob*>(cinfo->client_data); }
JpegJob& job_of(j_decompress_ptr cinfo) { return *static_cast<JpegJob*>(cinfo->client_data); }

void on_error(j_common_ptr cinfo) {
  JpegJob& job = job_of(cinfo);
  cinfo->err->format_message(cinfo, job.message);
  std::longjmp(job.jump, 1);
}

// Warnings about recoverable damage are not shown. Hitting the end marker while bits were still
// needed after the file ran out means the file was cut.
void on_message(j_common_ptr cinfo, int level) {
  JpegJob& job = job_of(cinfo);
  if (level == -1 && job.ran_out && cinfo->err->msg_code == JWRN_HIT_MARKER) {
    job.lost_data = true;
  }
}

void init_source(j_decompress_ptr) {}

// The whole file was handed over at the start. Past its end the library gets an end marker, so
// a file that only lacks its own keeps its rows; one cut inside the image data is caught by
// on_message.
boolean fill_input(j_decompress_ptr cinfo) {
  JpegJob& job = job_of(cinfo);
  job.ran_out = true;
  cinfo->src->next_input_byte = kEndOfImage;
  cinfo->src->bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

void skip_input(j_decompress_ptr cinfo, long count) {
  if (count <= 0) {
    return;
  }
  jpeg_source_mgr* src = cinfo->src;
  size_t n = static_cast<size_t>(count);
  if (n > src->bytes_in_buffer) {
    src->bytes_in_buffer = 0;
    src->fill_input_buffer(cinfo);
    return;
  }
  src->next_input_byte += n;
  src->bytes_in_buffer -= n;
}

void term_source(j_decompress_ptr) {}

void on_progress(j_common_ptr cinfo) {
  JpegJob& job = job_of(cinfo);
  if (job.cinfo.input_scan_number > kMaxScans) {
    std::snprintf(job.message, sizeof job.message, "more than %d scans", kMaxScans);
    std::longjmp(job.jump, 1);
  }
}

bool read_header(JpegJob& job) {
  if (setjmp(job.jump)) {
    return false;
  }
  job.cinfo.err = jpeg_std_error(&job.error);
  job.error.error_exit = on_error;
  job.error.emit_message = on_message;
  jpeg_CreateDecompress(&job.cinfo, JPEG_LIB_VERSION, sizeof job.cinfo);
  job.cinfo.client_data = &job;
  job.source.next_input_byte = job.data;
  job.source.bytes_in_buffer = job.size;
  job.source.init_source = init_source;
  job.source.fill_input_buffer = fill_input;
  job.source.skip_input_data = skip_input;
  job.source.resync_to_restart = jpeg_resync_to_restart;
  job.source.term_source = term_source;
  job.cinfo.src = &job.source;
  job.progress.progress_monitor = on_progress;
  job.cinfo.progress = &job.progress;
  jpeg_read_header(&job.cinfo, TRUE);
  return true;
}

bool is_cmyk(const JpegJob& job) {
  return job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK;
}

// (a b + 127) / 255, rounded to nearest.
uint8_t times(int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// One row of CMYK samples becomes blue, green, red, alpha 255 in place. With an Adobe marker the
// samples are stored inverted (255 is no ink), as Adobe's programs write them; without one they
// are plain ink amounts.
void cmyk_to_bgra(uint8_t* row, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; x++) {
    uint8_t* p = row + size_t{x} * 4;
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    p[0] = times(y, k);
    p[1] = times(m, k);
    p[2] = times(c, k);
    p[3] = 255;
  }
}

bool read_rows(JpegJob& job, uint8_t* pixels, size_t stride) {
  if (setjmp(job.jump)) {
    return false;
  }
  const bool cmyk = is_cmyk(job);
  job.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&job.cinfo);
  if (job.cinfo.output_components != 4 || job.cinfo.output_width != job.cinfo.image_width ||
      job.cinfo.output_height != job.cinfo.image_height) {
    std::snprintf(job.message, sizeof job.message, "unexpected output layout");
    return false;
  }
  JSAMPROW rows[16];
  const JDIMENSION height = job.cinfo.output_height;
  while (job.cinfo.output_scanline < height) {
    JDIMENSION count = std::min<JDIMENSION>(16, height - job.cinfo.output_scanline);
    for (JDIMENSION i = 0; i < count; i++) {
      rows[i] = pixels + (job.cinfo.output_scanline + i) * stride;
    }
    const JDIMENSION got = jpeg_read_scanlines(&job.cinfo, rows, count);
    for (JDIMENSION i = 0; cmyk && i < got; i++) {
      cmyk_to_bgra(rows[i], job.cinfo.output_width, job.cinfo.saw_Adobe_marker != 0);
    }
  }
  job.rows_done = true;
  jpeg_finish_decompress(&job.cinfo);
  return true;
}

int fail(Engine& engine, std::string_view file_name, const char* why) {
  std::string name(file_name);
  write_info_line(engine, "", "[%s] picture not decoded: %s", name.c_str(), why);
  report(engine, kErrJpegDecode, 1);
  return -1;
}

// Everything between creating and destroying the decompressor.
int decode_into(Engine& engine, JpegJob& job, std::string_view file_name, Picture& picture) {
  if (!read_header(job)) {
    return fail(engine, file_name, job.message);
  }
  if (job.cinfo.image_width > kMaxSide || job.cinfo.image_height > kMaxSide) {
    report(engine, kErrPictureTooLarge, 1, {file_name});
    return fail(engine, file_name, "larger than 8192 pixels");
  }
  int32_t width = static_cast<int32_t>(job.cinfo.image_width);
  if (!allocate_pixels(engine, picture, width, static_cast<int32_t>(job.cinfo.image_height),
                       file_name)) {
    return fail(engine, file_name, "out of memory");
  }
  picture.alpha_channel = false;
  // A failure after the last row (in the markers behind the image) has lost nothing.
  if (!read_rows(job, picture.pixels.data(), size_t{job.cinfo.image_width} * 4) && !job.rows_done) {
    return fail(engine, file_name, job.message);
  }
  if (job.lost_data) {
    return fail(engine, file_name, "file ends inside the image data");
  }
  return 0;
}

}  // namespace

int decode_jpeg(Engine& engine, std::span<const uint8_t> bytes, std::string_view file_name,
                Picture& picture) {
  JpegJob job{};
  job.data = bytes.data();
  job.size = bytes.size();
  int result = decode_into(engine, job, file_name, picture);
  jpeg_destroy_decompress(&job.cinfo);
  return result;
}

}  // namespace mv
