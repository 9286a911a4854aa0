// load_picture of a 1280 x 720 PNG and JPEG beside libpng's and libjpeg-turbo's own decode of the
// same bytes (their native RGB output, no transformations), all measured in this run. The
// pictures are made here with the libraries' writers and read back as loose files.
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/picture.h"
#include "platform/headless/headless.h"
#include "shell/engine.h"

// jpeglib.h needs <cstdio> (FILE, size_t) before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace mv {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using Bytes = std::vector<uint8_t>;

// Gradients, soft shapes and a little noise: roughly how a painted background compresses.
Bytes make_scene() {
  Bytes rgb(size_t{kWidth} * kHeight * 3);
  std::mt19937 rng(5);
  for (int y = 0; y < kHeight; y++) {
    for (int x = 0; x < kWidth; x++) {
      int dx = x - 640, dy = y - 360;
      int ring = ((dx * dx + dy * dy) / 900) & 63;
      uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
      p[0] = static_cast<uint8_t>(x * 200 / kWidth + ring + (rng() & 3));
      p[1] = static_cast<uint8_t>(y * 180 / kHeight + (rng() & 3));
      p[2] = static_cast<uint8_t>(((x + y) & 255) / 2 + ring + (rng() & 3));
    }
  }
  return rgb;
}

// --- the libraries on their own; setjmp frames hold only trivially destructible state ---

struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* rgb = nullptr;
  Bytes* out = nullptr;
};

void append(png_structp png, png_bytep data, size_t n) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void no_flush(png_structp) {}

bool png_write_scene(PngWrite& w) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_set_write_fn(w.png, w.out, append, no_flush);
  png_set_IHDR(w.png, w.info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  for (int y = 0; y < kHeight; y++) {
    png_write_row(w.png, w.rgb + size_t(y) * kWidth * 3);
  }
  png_write_end(w.png, nullptr);
  return true;
}

Bytes encode_png(const Bytes& rgb) {
  Bytes out;
  PngWrite w;
  w.rgb = rgb.data();
  w.out = &out;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  w.info = png_create_info_struct(w.png);
  if (!png_write_scene(w)) out.clear();
  png_destroy_write_struct(&w.png, &w.info);
  return out;
}

struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const Bytes* file = nullptr;
  size_t pos = 0;
  uint8_t* out = nullptr;
};

void read_bytes(png_structp png, png_bytep data, size_t n) {
  PngRead* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (n > r->file->size() - r->pos) png_error(png, "short");
  std::memcpy(data, r->file->data() + r->pos, n);
  r->pos += n;
}

bool png_read_scene(PngRead& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, read_bytes);
  png_read_info(r.png, r.info);
  size_t stride = png_get_rowbytes(r.png, r.info);
  for (png_uint_32 y = 0; y < png_get_image_height(r.png, r.info); y++) {
    png_read_row(r.png, r.out + y * stride, nullptr);
  }
  png_read_end(r.png, nullptr);
  return true;
}

bool libpng_decode(const Bytes& file, Bytes& out) {
  PngRead r;
  r.file = &file;
  r.out = out.data();
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  r.info = png_create_info_struct(r.png);
  bool ok = png_read_scene(r);
  png_destroy_read_struct(&r.png, &r.info, nullptr);
  return ok;
}

struct JpegJump {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
void jump_out(j_common_ptr cinfo) {
  std::longjmp(static_cast<JpegJump*>(cinfo->client_data)->jump, 1);
}

struct JpegWrite {
  jpeg_compress_struct cinfo;
  JpegJump error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool jpeg_write_scene(JpegWrite& w, const uint8_t* rgb) {
  if (setjmp(w.error.jump)) return false;
  w.cinfo.err = jpeg_std_error(&w.error.mgr);
  w.error.mgr.error_exit = jump_out;
  jpeg_CreateCompress(&w.cinfo, JPEG_LIB_VERSION, sizeof w.cinfo);
  w.cinfo.client_data = &w.error;
  jpeg_mem_dest(&w.cinfo, &w.buffer, &w.size);
  w.cinfo.image_width = kWidth;
  w.cinfo.image_height = kHeight;
  w.cinfo.input_components = 3;
  w.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&w.cinfo);
  jpeg_set_quality(&w.cinfo, 90, TRUE);
  jpeg_start_compress(&w.cinfo, TRUE);
  while (w.cinfo.next_scanline < w.cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t{w.cinfo.next_scanline} * kWidth * 3);
    jpeg_write_scanlines(&w.cinfo, &row, 1);
  }
  jpeg_finish_compress(&w.cinfo);
  return true;
}

Bytes encode_jpeg(const Bytes& rgb) {
  JpegWrite w{};
  Bytes out;
  if (jpeg_write_scene(w, rgb.data())) out.assign(w.buffer, w.buffer + w.size);
  jpeg_destroy_compress(&w.cinfo);
  std::free(w.buffer);
  return out;
}

struct JpegRead {
  jpeg_decompress_struct cinfo;
  JpegJump error;
};

bool jpeg_read_scene(JpegRead& r, const Bytes& file, uint8_t* out) {
  if (setjmp(r.error.jump)) return false;
  r.cinfo.err = jpeg_std_error(&r.error.mgr);
  r.error.mgr.error_exit = jump_out;
  jpeg_CreateDecompress(&r.cinfo, JPEG_LIB_VERSION, sizeof r.cinfo);
  r.cinfo.client_data = &r.error;
  jpeg_mem_src(&r.cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&r.cinfo, TRUE);
  jpeg_start_decompress(&r.cinfo);
  size_t stride = size_t{r.cinfo.output_width} * r.cinfo.output_components;
  while (r.cinfo.output_scanline < r.cinfo.output_height) {
    JSAMPROW row = out + r.cinfo.output_scanline * stride;
    jpeg_read_scanlines(&r.cinfo, &row, 1);
  }
  jpeg_finish_decompress(&r.cinfo);
  return true;
}

bool libjpeg_decode(const Bytes& file, Bytes& out) {
  JpegRead r{};
  bool ok = jpeg_read_scene(r, file, out.data());
  jpeg_destroy_decompress(&r.cinfo);
  return ok;
}

// --- the engine side: the files as loose files of a scratch game folder ---

struct Scene {
  Bytes png;
  Bytes jpeg;
  std::filesystem::path folder;
  Engine engine;

  Scene() {
    Bytes rgb = make_scene();
    png = encode_png(rgb);
    jpeg = encode_jpeg(rgb);
    folder = std::filesystem::temp_directory_path() /
             ("morvel-picture-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "bg.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(folder / "bg.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
    engine.platform = platform::make_headless_platform();
    engine.paths.executable_folder = folder.string() + "/";
    engine.paths.data_folder = folder.string() + "/";
    engine.logs.info_path = (folder / "info.txt").string();
    engine.logs.debug_path = (folder / "debuglog.txt").string();
  }
  ~Scene() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void set_pixels(benchmark::State& state) {
  state.counters["Mpixel/s"] = benchmark::Counter(
      double(kWidth) * kHeight * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void bm_load_picture(benchmark::State& state, const char* name) {
  Scene& s = scene();
  Picture picture;
  for (auto _ : state) {
    if (load_picture(s.engine, picture, name) != 0 || picture.width != kWidth) {
      state.SkipWithError("load_picture failed");
      break;
    }
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  set_pixels(state);
}

// The reader alone, from bytes already in memory: load_picture without finding and reading the
// file.
void bm_decode(benchmark::State& state,
               int (*decode)(Engine&, std::span<const uint8_t>, std::string_view, Picture&),
               const Bytes& file) {
  Scene& s = scene();
  Picture picture;
  for (auto _ : state) {
    if (decode(s.engine, file, "bg", picture) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  set_pixels(state);
}

void bm_library(benchmark::State& state, bool (*decode)(const Bytes&, Bytes&), const Bytes& file) {
  Bytes out(size_t{kWidth} * kHeight * 3);
  for (auto _ : state) {
    if (!decode(file, out)) {
      state.SkipWithError("library decode failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  set_pixels(state);
}

// Keeps each run's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  // The run of that name, or its median when the runs were repeated.
  double time(const std::string& name) const {
    for (const std::string& key : {name, name + "_median"}) {
      auto it = times_.find(key);
      if (it != times_.end()) return it->second;
    }
    return 0;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace
}  // namespace mv

int main(int argc, char** argv) {
  using namespace mv;
  benchmark::RegisterBenchmark("load_picture/png", bm_load_picture, "bg.png")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("libpng/png", [](benchmark::State& s) {
    bm_library(s, libpng_decode, scene().png);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("decode_png", [](benchmark::State& s) {
    bm_decode(s, decode_png, scene().png);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("load_picture/jpeg", bm_load_picture, "bg.jpg")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("libjpeg-turbo/jpeg", [](benchmark::State& s) {
    bm_library(s, libjpeg_decode, scene().jpeg);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("decode_jpeg", [](benchmark::State& s) {
    bm_decode(s, decode_jpeg, scene().jpeg);
  })->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n1280 x 720: PNG %zu bytes, JPEG %zu bytes\n", scene().png.size(),
              scene().jpeg.size());
  const struct {
    const char* ours;
    const char* reference;
  } pairs[] = {{"load_picture/png", "libpng/png"}, {"load_picture/jpeg", "libjpeg-turbo/jpeg"}};
  for (const auto& p : pairs) {
    double ours = reporter.time(p.ours), reference = reporter.time(p.reference);
    if (ours > 0 && reference > 0) {
      std::printf("%-18s %8.3f ms   %-19s %8.3f ms   ratio %.2f\n", p.ours, ours, p.reference,
                  reference, ours / reference);
    }
  }
  benchmark::Shutdown();
  return 0;
}
