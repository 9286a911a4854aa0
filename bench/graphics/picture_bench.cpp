// load_picture of a 1280 x 720 PNG and JPEG beside libpng's and libjpeg-turbo's own decode of the
// same bytes (their native RGB output, no transformations), all measured in this run. The
// pictures are made with the decoder tests' writers and read back as loose files.
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/picture.h"
#include "graphics/picture_fixtures.h"  // tests/graphics
#include "core/engine.h"
#include "support/test_engine.h"


namespace mv {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using test::Bytes;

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

// libjpeg-turbo's own decode with its defaults (RGB samples).
bool libjpeg_decode(const Bytes& file, Bytes& out) {
  int components = 0;
  return test::reference_jpeg_decode(file, out, components);
}

// --- the engine side: the files as loose files of a scratch game folder ---

Bytes png_of(const Bytes& rgb) {
  test::PngSpec spec;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.colour_type = PNG_COLOR_TYPE_RGB;
  for (int y = 0; y < kHeight; y++) {
    spec.rows.emplace_back(rgb.begin() + y * kWidth * 3, rgb.begin() + (y + 1) * kWidth * 3);
  }
  return test::make_png(spec);
}

struct Scene {
  Bytes png;
  Bytes jpeg;
  test::TestEngine t;
  Engine& engine = t.engine;

  Scene() {
    Bytes rgb = make_scene();
    png = png_of(rgb);
    jpeg = test::make_jpeg(kWidth, kHeight, 3, rgb, 90);
    t.write_file("bg.png", std::string(png.begin(), png.end()));
    t.write_file("bg.jpg", std::string(jpeg.begin(), jpeg.end()));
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
