/*
 * Builds BMP, GIF, PNG and JPEG files in memory from small descriptions. BMP and GIF bytes are
 * laid out by hand, with an LZW encoder for the GIF codes, while PNG and JPEG go through libpng
 * and libjpeg. Those libraries report errors by a long jump, so each job keeps its state in a
 * plain struct owned by the calling function, which can then release it after success and failure
 * alike. A PNG or JPEG that can't be written comes back as empty bytes.
 */
#include "graphics/picture_fixtures.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "common/byte_reader.h"
#include "core/engine.h"

// jpeglib.h needs <cstdio> (FILE, size_t) before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace mv::test {

std::array<uint8_t, 4> pixel_at(const Picture& picture, int32_t x, int32_t y) {
  // Rows are packed without padding, four bytes a pixel: in a picture 32 wide, (1, 2) starts at
  // byte (2 * 32 + 1) * 4 = 260. The coordinates must lie inside the picture, as they are not
  // checked here.
  const uint8_t* p = picture.pixels.data() + (static_cast<size_t>(y) * picture.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void show_codes(Engine& engine) {
  for (int32_t code :
       {100030, 100070, 100080, 100090, 100091, 100092, 100200, 100210, 100215, 100220}) {
    // Both %s places are filled when an error is reported, so code 100200 with two empty arguments
    // reads "100200 |".
    engine.errors.table.push_back({code, std::to_string(code) + " %s|%s"});
  }
}

// --- BMP ---

Bytes make_bmp(const BmpSpec& spec) {
  // These 54 bytes are the 14-byte file header and the 40-byte info header. They are filled in
  // last, when the total size is known.
  Bytes out(54, 0);
  for (const auto& entry : spec.palette) {
    out.insert(out.end(), entry.begin(), entry.end());
  }
  uint32_t data_offset =
      spec.data_offset != 0 ? spec.data_offset : static_cast<uint32_t>(out.size());
  // An offset beyond the palette leaves a gap of zeros. A smaller one is still written to the
  // header as given, but max() keeps it from cutting off the headers or palette.
  out.resize(std::max<size_t>(out.size(), data_offset), 0);
  size_t stride = 0;
  for (const Bytes& row : spec.rows) {
    // Each row takes a multiple of four bytes, set by the longest: three 24-bit pixels are 9 bytes
    // and are stored as 12.
    stride = std::max(stride, (row.size() + 3) / 4 * 4);
  }
  // The index is unsigned, so it is tested before it is decreased; the loop ends after row 0
  // without wrapping round.
  for (size_t i = spec.rows.size(); i-- > 0;) {
    Bytes row = spec.rows[i];
    row.resize(stride, spec.padding_byte);
    out.insert(out.end(), row.begin(), row.end());
  }
  out[0] = 'B';
  out[1] = 'M';
  store_le32(&out[2], static_cast<uint32_t>(out.size()));
  store_le32(&out[10], data_offset);
  store_le32(&out[14], 40);
  store_le32(&out[18], static_cast<uint32_t>(spec.width));
  // A negative height is stored with its sign, but the row order above does not change with it.
  store_le32(&out[22], static_cast<uint32_t>(spec.height));
  store_le16(&out[26], 1);
  store_le16(&out[28], spec.bit_count);
  store_le32(&out[30], spec.compression);
  // A short palette is declared as such, as writers do.
  uint32_t colours_used = spec.colours_used;
  // With 8 bits and three entries the header says 3. A full palette of 256 leaves the field at 0,
  // which in a BMP stands for the full number. A count set in the spec is kept as it is.
  if (colours_used == 0 && !spec.palette.empty() &&
      spec.palette.size() < (size_t{1} << spec.bit_count)) {
    colours_used = static_cast<uint32_t>(spec.palette.size());
  }
  store_le32(&out[46], colours_used);
  return out;
}

// --- GIF ---

namespace {

// Packs codes of varying width into bytes, lowest bits first, as GIF wants. Codes 4 and 5 of 3
// bits each give 4 | 5 << 3 = 0x2C with 6 bits pending. At most 7 bits wait between calls, so a
// 12-bit code always fits in the 32-bit buffer.
struct BitWriter {
  Bytes bytes;
  uint32_t bits = 0;
  int count = 0;
  void put(int code, int width) {
    bits |= static_cast<uint32_t>(code) << count;
    count += width;
    while (count >= 8) {
      bytes.push_back(static_cast<uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  }
  // Writes the last partial byte with zeros in its unused high bits; without this the end code
  // could be lost.
  void flush() {
    if (count > 0) {
      bytes.push_back(static_cast<uint8_t>(bits));
    }
    bits = 0;
    count = 0;
  }
};

// The smallest number of bits, at least 1, whose power of two covers the entries: 2 gives 1, 5
// gives 3, 256 gives 8.
int table_bits(size_t entries) {
  int bits = 1;
  while ((size_t{1} << bits) < entries) {
    bits++;
  }
  return bits;
}

void put16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Nothing is padded up to the declared size, so a local table needs a power of two of entries just
// as the global one does, or the reader would take image bytes for colours.
void put_table(Bytes& out, const std::vector<std::array<uint8_t, 3>>& table) {
  for (const auto& rgb : table) {
    out.insert(out.end(), rgb.begin(), rgb.end());
  }
}

}  // namespace

// Grows a string of indices for as long as the table knows it, then writes the code of the known
// part and enters that part plus the new index as a new code. The table maps (code of the string
// so far, next index) to the code of the longer string; a prefix of -1 means nothing has been read
// yet.
Bytes lzw_encode(const std::vector<uint8_t>& indices, int min_code_size, bool clear_when_full) {
  const int clear = 1 << min_code_size;
  const int end = clear + 1;
  int next = clear + 2;
  int width = min_code_size + 1;
  std::map<std::pair<int, uint8_t>, int> table;
  BitWriter w;
  w.put(clear, width);
  int prefix = -1;
  for (uint8_t k : indices) {
    if (prefix < 0) {
      prefix = k;
      continue;
    }
    auto it = table.find({prefix, k});
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    w.put(prefix, width);
    if (next < 4096) {
      table[{prefix, k}] = next++;
      // The decoder enters each string one code later than the encoder, so the width grows only
      // after code 1 << width has been given out. With a minimum size of 2 the first entries are
      // 6, 7 and 8; next is then 9, above 8, and the codes go from 3 bits to 4.
      if (next > (1 << width) && width < 12) {
        width++;
      }
    } else if (clear_when_full) {
      // The clear code still goes out in the old width, since the reader changes its width only
      // after seeing it.
      w.put(clear, width);
      table.clear();
      next = clear + 2;
      width = min_code_size + 1;
    }
    // The index that broke the match is not in the code just written, so it starts the next
    // string.
    prefix = k;
  }
  // The last string is still pending here. With no indices at all, the stream is just the clear
  // and end codes.
  if (prefix >= 0) {
    w.put(prefix, width);
  }
  w.put(end, width);
  w.flush();
  return w.bytes;
}

Bytes gif_image_data(const std::vector<uint8_t>& indices, int min_code_size, bool clear_when_full) {
  Bytes codes = lzw_encode(indices, min_code_size, clear_when_full);
  Bytes out{static_cast<uint8_t>(min_code_size)};
  // A sub-block gives its length in one byte, so it holds at most 255: 600 code bytes become
  // blocks of 255, 255 and 90.
  for (size_t i = 0; i < codes.size(); i += 255) {
    size_t n = std::min<size_t>(255, codes.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), codes.begin() + static_cast<ptrdiff_t>(i),
               codes.begin() + static_cast<ptrdiff_t>(i + n));
  }
  out.push_back(0);
  return out;
}

// Four passes, with the starts and steps of GIF interlacing. A height of 10 gives 0 8, then 4,
// then 2 6, then 1 3 5 7 9.
std::vector<int> interlace_order(int height) {
  std::vector<int> order;
  const int start[4] = {0, 4, 2, 1};
  const int step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; pass++) {
    for (int y = start[pass]; y < height; y += step[pass]) {
      order.push_back(y);
    }
  }
  return order;
}

Bytes make_gif(const GifSpec& spec) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  put16(out, spec.width);
  put16(out, spec.height);
  int global_bits = spec.global_table.empty() ? 1 : table_bits(spec.global_table.size());
  // The high bit announces a table and the low bits hold its size as bits - 1: four colours need 2
  // bits and give 0x81.
  out.push_back(spec.global_table.empty() ? 0 : static_cast<uint8_t>(0x80 | (global_bits - 1)));
  out.push_back(0);
  out.push_back(0);
  put_table(out, spec.global_table);
  out.insert(out.end(), spec.before_frames.begin(), spec.before_frames.end());
  for (const GifFrame& f : spec.frames) {
    if (f.has_control) {
      // A graphic control block applies to the image after it, so it is written just before. Its
      // four data bytes are the flags, a delay of 0 in two bytes and the transparent index.
      out.insert(out.end(), {0x21, 0xF9, 4, static_cast<uint8_t>(f.transparent ? 1 : 0), 0, 0,
                             f.transparent_index, 0});
    }
    out.push_back(0x2C);
    put16(out, f.left);
    put16(out, f.top);
    put16(out, f.width);
    put16(out, f.height);
    int bits = f.local_table.empty() ? global_bits : table_bits(f.local_table.size());
    uint8_t packed = f.interlaced ? 0x40 : 0;
    if (!f.local_table.empty()) {
      packed |= static_cast<uint8_t>(0x80 | (bits - 1));
    }
    out.push_back(packed);
    put_table(out, f.local_table);
    std::vector<uint8_t> stored;
    if (f.interlaced) {
      // The indices come in picture order, so they are rearranged into the order the file stores;
      // f.indices must hold width * height entries.
      for (int y : interlace_order(f.height)) {
        auto row = f.indices.begin() + static_cast<ptrdiff_t>(y) * f.width;
        stored.insert(stored.end(), row, row + f.width);
      }
    } else {
      stored = f.indices;
    }
    // GIF sets the smallest code size at 2, even for an image of two colours whose table needs
    // only 1 bit.
    Bytes data = gif_image_data(stored, std::max(2, bits));
    out.insert(out.end(), data.begin(), data.end());
  }
  out.push_back(0x3B);
  return out;
}

// --- PNG ---

namespace {

// Trivially destructible, so the jump out of libpng skips nothing.
struct PngWriteJob {
  // The job owns only the two libpng structs. The palette, rows and output belong to make_png and
  // must outlive the write.
  png_structp png = nullptr;
  png_infop info = nullptr;
  const PngSpec* spec = nullptr;
  png_colorp palette = nullptr;
  int palette_size = 0;
  png_color_16 key{};
  png_bytepp rows = nullptr;
  Bytes* out = nullptr;
};

void write_to_bytes(png_structp png, png_bytep data, size_t n) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// libpng gets this empty function because, given null, it would fall back on its own flush, which
// expects a FILE.
void flush_nothing(png_structp) {}

bool write_png(PngWriteJob& job) {
  // libpng jumps back here on an error, so this must be set in the same function as the calls that
  // can fail, and before them.
  if (setjmp(png_jmpbuf(job.png))) {
    return false;
  }
  const PngSpec& s = *job.spec;
  png_set_write_fn(job.png, job.out, write_to_bytes, flush_nothing);
  png_set_IHDR(job.png, job.info, s.width, s.height, s.bit_depth, s.colour_type,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job.palette_size > 0) {
    png_set_PLTE(job.png, job.info, job.palette, job.palette_size);
  }
  if (!s.trns_alpha.empty()) {
    png_set_tRNS(job.png, job.info, s.trns_alpha.data(), static_cast<int>(s.trns_alpha.size()),
                 nullptr);
  } else if (!s.trns_key.empty()) {
    png_set_tRNS(job.png, job.info, nullptr, 0, &job.key);
  }
  if (s.gamma != 0) {
    png_set_gAMA(job.png, job.info, s.gamma);
  }
  png_write_info(job.png, job.info);
  // With interlacing on, this call runs all the Adam7 passes itself, so the rows are given once,
  // as whole rows.
  png_write_image(job.png, job.rows);
  png_write_end(job.png, nullptr);
  return true;
}

}  // namespace

Bytes make_png(const PngSpec& spec) {
  Bytes out;
  std::vector<png_color> palette;
  for (const auto& rgb : spec.palette) {
    palette.push_back({rgb[0], rgb[1], rgb[2]});
  }
  // libpng takes pointers to writable rows, so the spec's rows are copied. The pointers lead into
  // this copy, which must not change until the write is over.
  std::vector<Bytes> rows = spec.rows;
  std::vector<png_bytep> row_pointers;
  for (Bytes& row : rows) {
    row_pointers.push_back(row.data());
  }
  PngWriteJob job;
  job.spec = &spec;
  job.palette = palette.data();
  job.palette_size = static_cast<int>(palette.size());
  if (spec.trns_key.size() == 1) {
    job.key.gray = spec.trns_key[0];
  } else if (spec.trns_key.size() == 3) {
    job.key.red = spec.trns_key[0];
    job.key.green = spec.trns_key[1];
    job.key.blue = spec.trns_key[2];
  }
  job.rows = row_pointers.data();
  job.out = &out;
  job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  job.info = png_create_info_struct(job.png);
  // A failed write may already have put out some chunks; clearing them makes empty bytes the one
  // sign of failure.
  if (!write_png(job)) {
    out.clear();
  }
  png_destroy_write_struct(&job.png, &job.info);
  return out;
}

// --- JPEG ---

namespace {

struct JpegErrorJump {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg expects its error_exit never to return. The way back is found through client_data, which
// has to point at the JpegErrorJump of the running job.
void jump_out(j_common_ptr cinfo) {
  std::longjmp(static_cast<JpegErrorJump*>(cinfo->client_data)->jump, 1);
}

// Trivially destructible, so the jump out of libjpeg skips nothing.
struct JpegWriteJob {
  jpeg_compress_struct cinfo;
  JpegErrorJump error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool write_jpeg(JpegWriteJob& job, int width, int height, int components, const uint8_t* samples,
                int quality, JpegCmyk cmyk) {
  if (setjmp(job.error.jump)) {
    return false;
  }
  // The error manager goes in before the create call, which may itself report an error through it.
  job.cinfo.err = jpeg_std_error(&job.error.mgr);
  job.error.mgr.error_exit = jump_out;
  jpeg_CreateCompress(&job.cinfo, JPEG_LIB_VERSION, sizeof job.cinfo);
  job.cinfo.client_data = &job.error;
  // libjpeg allocates this buffer and moves it when it must grow, so buffer and size are final
  // only after the finish call. The caller frees it.
  jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);
  job.cinfo.image_width = static_cast<JDIMENSION>(width);
  job.cinfo.image_height = static_cast<JDIMENSION>(height);
  job.cinfo.input_components = components;
  job.cinfo.in_color_space =
      components == 4 ? JCS_CMYK : (components == 3 ? JCS_RGB : JCS_GRAYSCALE);
  jpeg_set_defaults(&job.cinfo);
  jpeg_set_quality(&job.cinfo, quality, TRUE);
  // The defaults for CMYK input already write the Adobe marker, so that case needs no branch of
  // its own.
  if (components == 4 && cmyk == JpegCmyk::ycck) {
    jpeg_set_colorspace(&job.cinfo, JCS_YCCK);
  } else if (components == 4 && cmyk == JpegCmyk::plain) {
    job.cinfo.write_Adobe_marker = FALSE;
  }
  jpeg_start_compress(&job.cinfo, TRUE);
  while (job.cinfo.next_scanline < job.cinfo.image_height) {
    JSAMPROW row =
        const_cast<JSAMPROW>(samples + size_t{job.cinfo.next_scanline} * width * components);
    jpeg_write_scanlines(&job.cinfo, &row, 1);
  }
  jpeg_finish_compress(&job.cinfo);
  return true;
}

// Shared by two steps: the sample buffer can be sized only after read_jpeg_header has started the
// decoder, and read_jpeg_rows then fills it.
struct JpegReadJob {
  jpeg_decompress_struct cinfo;
  JpegErrorJump error;
};

bool read_jpeg_header(JpegReadJob& job, const Bytes& file) {
  if (setjmp(job.error.jump)) {
    return false;
  }
  job.cinfo.err = jpeg_std_error(&job.error.mgr);
  job.error.mgr.error_exit = jump_out;
  jpeg_CreateDecompress(&job.cinfo, JPEG_LIB_VERSION, sizeof job.cinfo);
  job.cinfo.client_data = &job.error;
  // libjpeg reads straight from these bytes without copying, so the file must stay alive until the
  // last row is read.
  jpeg_mem_src(&job.cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&job.cinfo, TRUE);
  jpeg_start_decompress(&job.cinfo);
  return true;
}

bool read_jpeg_rows(JpegReadJob& job, uint8_t* out) {
  // The jump target set in read_jpeg_header died when that function returned, so this step has to
  // set its own.
  if (setjmp(job.error.jump)) {
    return false;
  }
  size_t stride = size_t{job.cinfo.output_width} * job.cinfo.output_components;
  while (job.cinfo.output_scanline < job.cinfo.output_height) {
    JSAMPROW row = out + job.cinfo.output_scanline * stride;
    jpeg_read_scanlines(&job.cinfo, &row, 1);
  }
  jpeg_finish_decompress(&job.cinfo);
  return true;
}

}  // namespace

Bytes make_jpeg(int width, int height, int components, const Bytes& samples, int quality,
                JpegCmyk cmyk) {
  // Zeroing the job leaves the buffer null and the library struct empty, so the clean-up below
  // also works after an early failure.
  JpegWriteJob job{};
  bool ok = write_jpeg(job, width, height, components, samples.data(), quality, cmyk);
  Bytes out;
  if (ok) {
    out.assign(job.buffer, job.buffer + job.size);
  }
  jpeg_destroy_compress(&job.cinfo);
  std::free(job.buffer);
  return out;
}

// When the rows fail after a good header, components and samples have already been set, so they
// count only if the result is true.
bool reference_jpeg_decode(const Bytes& file, Bytes& samples, int& components) {
  JpegReadJob job{};
  bool ok = read_jpeg_header(job, file);
  if (ok) {
    components = job.cinfo.output_components;
    samples.assign(size_t{job.cinfo.output_width} * job.cinfo.output_height * components, 0);
    ok = read_jpeg_rows(job, samples.data());
  }
  jpeg_destroy_decompress(&job.cinfo);
  return ok;
}

}  // namespace mv::test
